#pragma once
// The neighbourhood of a figure: a square grid of figures that vary one or two fields of the
// panel in steps around their current texts, the centre cell the current figure. With two
// fields the first varies across and the second down; with one it varies along the cells in
// reading order. Values are stepped exactly in decimal, so that a step of 0.1 gives "0.3".

#include "core/mechanism/closing.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/command.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

class Panel;

inline constexpr int kMinVariationSide = 3, kMaxVariationSide = 9;  // odd sides only

// A field to vary and its step, a decimal text in the field reader's grammar, not zero.
struct VariedField {
    Field field = Field::EditR2;
    std::string step;
};

struct VariationCell {
    int row = 0, column = 0;
    FieldTexts fields;           // the current texts with the varied ones stepped
    std::vector<Command> words;  // the varied fields' texts, Setting, Start: adopting the cell
    std::string recipe;          // the whole figure from the program's start (core/recipe/recipe.h)
    std::string label;           // "R2 2.5, P 1.2"
    ClosingTurns closing;
};

struct Variations {
    int side = 0;
    std::vector<VariationCell> cells;  // row by row
    const VariationCell& At(int row, int column) const
    {
        return cells.at(static_cast<std::size_t>(row * side + column));
    }
};

// The grid of `side` x `side` cells (odd, kMinVariationSide .. kMaxVariationSide) around
// `fields` (the panel's own, or the texts its window shows), with the panel's switches. On
// failure nothing, and `why` names the fault: a side out of range, none or more than two
// fields (or one twice), a step or a current text that is not a well-formed decimal, or a zero
// step.
std::optional<Variations> MakeVariations(const Panel& panel, const FieldTexts& fields,
                                         std::span<const VariedField> varied, int side, std::string& why);

// The exact decimal a + k * step, shortest: no exponent, no trailing zeros ("0.3", "-2", "0").
// Nothing when either text is not a well-formed decimal.
std::optional<std::string> SteppedText(std::string_view text, std::string_view step, int k);

// The field's short name as a label shows it: "R2", "P", "V1".
std::string_view ShortFieldName(Field field);

// "7/2 turns", "1 turn", "does not close", "cannot tell".
std::string ClosingShort(const ClosingTurns& closing);

// The name of adopting the cell as one step: "Variation R2 2.5, P 1.2".
std::string VariationStepName(const VariationCell& cell);

} // namespace rollograph
