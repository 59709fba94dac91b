#pragma once
// After how many turns the figure closes: the smallest number of animation frames k > 0 after
// which the pen's motion repeats from its start, worked out exactly from the field texts (read
// as exact decimals) and the four option flags, for the figure that "Setting" then "Start"
// would draw. One turn of circle 1 around the course is 40 |R| frames.

#include "core/mechanism/panel_logic.h"

#include <gmpxx.h>

#include <optional>
#include <string>

namespace rollograph {

class Mechanism;

// Figures that need more turns than this count as not closing.
inline constexpr int kClosingTurnLimit = 100000;
// Figures whose closed drawing takes more animation frames (k + 1) than this get the exact
// turns as their field text, unchecked: checking sums the arc frame by frame (tens of ms here).
inline constexpr long kClosingTextFrameLimit = 1L << 23;

struct ClosingTurns {
    enum class Kind { Closes, NotWithinLimit, CannotTell };
    Kind kind = Kind::CannotTell;
    mpq_class turns;     // Closes: turns of circle 1 around the course, > 0, in lowest terms
    mpz_class frames;    // Closes: animation frames k, > 0
    double course = 0;   // Closes: the course radius as the set-up stores it (EditR0), != 0
    std::string reason;  // CannotTell: a short phrase, lower case, no full stop
};

// Reads EditX1 ... EditY2, EditR0, EditR1, EditR2, EditP, EditV1 and EditV2 (EditN is not
// used), and from the mechanism the flags Inside1, Inside2, Plus1, Plus2 and the plane's size.
// Any text is accepted: a field that is not a well-formed number, a value the set-up or the
// animation would fail on, and a pen that stands still give CannotTell with the reason.
ClosingTurns FindClosingTurns(const FieldTexts& fields, const Mechanism& mechanism);

// "closes 7/2 turns 1540 frames", "does not close within 100000 turns", "cannot tell: REASON".
std::string ClosingLine(const ClosingTurns& closing);

// "The figure closes after 7/2 turns (1540 frames).", "The figure does not close within
// 100000 turns.", "Cannot tell when the figure closes: REASON."
std::string ClosingTooltip(const ClosingTurns& closing);

// A file name's stem for a picture of the figure: "rollograph-7-2-turns" for one that closes
// after 7/2 turns, "rollograph-1-turn", and "rollograph" for one that does not close or
// cannot be told.
std::string ClosingFileStem(const ClosingTurns& closing);

// The text for the "No. of Turn" field with which "Start" after "Setting" draws the closed
// figure: exactly k + 1 frames, whose k trace segments end at the start point. That is the exact
// turns when the animation's end test gives k + 1 frames with it (7/2 -> "3.5"; 10/3 -> the
// shortest decimal read as the double nearest it, "3.3333333333333335"), else the shortest
// decimal for which it does. Negative for a negative course radius (the end test compares the
// course's length times the turns). Beyond kClosingTextFrameLimit frames the exact turns,
// unchecked. Nothing when the figure does not close or cannot be told.
std::optional<std::string> TurnsFieldText(const ClosingTurns& closing);

} // namespace rollograph
