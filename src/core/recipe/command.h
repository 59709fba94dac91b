#pragma once
// One word of the panel's vocabulary: a field text, a handler, the slider or a picture, and the
// @-path of animation frames in whose waits it runs. The same grammar serves the twin's command
// line (texts raw) and the lines of a recipe (texts escaped).
//
//   NAME=TEXT      an edit field's text (NAME one of kFieldNames, EditY2 included)
//   SetY2          the derived top for the 500 x 500 plane; SetY2:WxH for a W x H client area
//   SetUvnitrR1 SetUvnitrR2 SetSmysl1 SetSmysl2   the four toggles
//   Setting Start  the two buttons
//   TrackBar1=N    the slider, N in 1..10
//   Undo Redo      undo or redo the last whole step of the panel (core/recipe/panel.h)
//   @K:WORD        WORD inside the wait after the draw pass of frame K >= 1; prefixes nest,
//                  outermost first. @K:Picture (path required) ends the animations there.
//   @K:Stop        (path required) ends the running animations where they stand, as a user's
//                  Stop does

#include "core/mechanism/panel_logic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

inline constexpr std::size_t kMaxCommandDepth = 32;            // @-prefixes of one word
inline constexpr std::size_t kMaxFieldTextBytes = 64u << 10;   // a field text, unescaped
inline constexpr int kPlaneSide = 500;                          // the plane's start client size
inline constexpr int kMaxClientSide = 1 << 20;                  // SetY2:WxH, each of W and H
inline constexpr int kMinSlider = 1, kMaxSlider = 10;

struct Command {
    enum class Kind { SetText, SetY2, Toggle, Setting, Start, TrackBar, Picture, Undo, Redo, Stop };
    Kind kind = Kind::Setting;
    Field field = Field::EditX1;            // SetText
    std::string text;                       // SetText: valid UTF-8, at most kMaxFieldTextBytes
    Toggle toggle = Toggle::SetUvnitrR1;    // Toggle
    int clientWidth = kPlaneSide;           // SetY2, 0..kMaxClientSide
    int clientHeight = kPlaneSide;
    int slider = kMinSlider;                // TrackBar
    std::vector<int64_t> path;              // frames of the waits, outermost first; each >= 1

    friend bool operator==(const Command&, const Command&) = default;
};

// How a word's text is written: as typed on a command line, or escaped as in a recipe line
// (backslash as \\, control characters as \n \r \t or \xHH, U+FFFE and U+FFFF, which XML
// cannot carry, as \uFFFE and \uFFFF; reading takes \uHHHH for any character but a surrogate).
enum class TextForm { Raw, Escaped };

// Reads one word. On failure returns nothing and says why in `why` (without position).
std::optional<Command> ParseCommand(std::string_view word, TextForm form, std::string& why);

// The word as a recipe line (escaped, without line end); ParseCommand(..., Escaped) reads it
// back to an equal Command.
std::string FormatCommand(const Command& command);

// "@3:@12:" for {3, 12}; empty for the top level.
std::string FormatPath(const std::vector<int64_t>& path);

} // namespace rollograph
