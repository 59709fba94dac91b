#pragma once
// The control panel's logic without its window: the edit fields' names and start texts, the
// derived top of the world window, the four option toggles and the start values of the flags.
// The window hands texts in and shows the captions that come out.

#include <array>
#include <string>
#include <string_view>

namespace rollograph {

class Mechanism;
class Plane;

// The eleven edit fields, in the order the set-up command reads them.
enum class Field { EditX1, EditX2, EditY1, EditY2, EditR0, EditR1, EditR2, EditP, EditN, EditV1, EditV2 };
inline constexpr int kFieldCount = 11;

inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "EditX1", "EditX2", "EditY1", "EditY2", "EditR0", "EditR1",
    "EditR2", "EditP",  "EditN",  "EditV1", "EditV2",
};
// What each field is, in words: the names of its steps and, at the window, its accessible name.
inline constexpr std::array<std::string_view, kFieldCount> kFieldLabels = {
    "x From", "x To", "y From", "y To", "Course R", "Circle 1 r",
    "Circle 2 r", "Length of the Pen", "No. of Turn", "Circle 1 Speed", "Circle 2 Speed",
};
inline constexpr std::array<std::string_view, kFieldCount> kStartTexts = {
    "-25", "25", "-25", "25", "10", "6", "2.5", "1.5", "1", "1", "3",
};

// The texts of the eleven fields, indexed by Field.
struct FieldTexts {
    std::array<std::string, kFieldCount> text;

    FieldTexts();  // the start texts
    std::string& operator[](Field f) { return text[static_cast<std::size_t>(f)]; }
    const std::string& operator[](Field f) const { return text[static_cast<std::size_t>(f)]; }
    bool operator==(const FieldTexts&) const = default;
};

// The start values of the four option flags, as the panel's creation sets them.
void SetStartFlags(Mechanism& mechanism);

// Reads X1, X2, Y1 from their texts into the plane, derives Y2 := H (X2 - X1) / W + Y1 for a
// client area of W x H pixels, and returns Y2 in the two-decimal form for EditY2. Throws
// FpError; the plane fields stored before the failing step keep their new values.
std::string SetY2(Plane& plane, const FieldTexts& fields, int clientWidth, int clientHeight);

enum class Toggle { SetUvnitrR1, SetUvnitrR2, SetSmysl1, SetSmysl2 };
inline constexpr int kToggleCount = 4;

struct ToggleInfo {
    std::string_view handler;       // "SetUvnitrR1"
    std::string_view label;         // "StaticText12"
    std::string_view startCaption;  // the label's caption at start: "1. Circ Out"
};
const ToggleInfo& Info(Toggle toggle);

// Flips the toggle's flag and returns its label's new caption ("1.Circ In", " -", ...).
std::string_view RunToggle(Mechanism& mechanism, Toggle toggle);

} // namespace rollograph
