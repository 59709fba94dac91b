// The grid of variations: exact decimal steps, the cells' words and recipes, their closing.

#include "core/recipe/variations.h"

#include "core/numbers/field_reader.h"
#include "core/recipe/panel.h"
#include "core/recipe/quote.h"
#include "core/recipe/recipe.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdlib>

namespace rollograph {

namespace {

// Beyond this power of ten a decimal is far outside a double's range, and writing it out in
// full would take a line of its own.
constexpr int64_t kMaxScale = 400;

// digits * 10^scale.
struct Decimal {
    mpz_class digits;
    int64_t scale = 0;
};

// The exponent must not be negative, since the cast to unsigned would turn it into a huge power.
// Callers pass a scale above zero or the distance from the smaller of two scales.
mpz_class PowerOfTen(int64_t exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
    return power;
}

// The whole text in the field reader's grammar; an empty text is not taken, as a user means
// no number by it.
std::optional<Decimal> ReadDecimal(std::string_view text)
{
    const std::optional<DecimalPrefix> parsed = ParseDecimalPrefix(text);
    // A number followed by anything else is refused, not read up to where it stops.
    if (!parsed || parsed->end != text.size()) return std::nullopt;
    const std::string all = std::string(parsed->integer) + std::string(parsed->fraction);
    // The limit counts the digits as typed, leading zeros included.
    if (all.size() > static_cast<std::size_t>(kMaxScale)) return std::nullopt;
    Decimal d;
    d.digits = mpz_class(all.empty() ? std::string("0") : all, 10);  // "025" is no octal here
    // Each fraction digit joined to the integer lowers the scale by one: 1.25 with exponent 1
    // becomes digits 125 and scale 1 - 2 = -1, which is 12.5.
    d.scale = parsed->exponent - static_cast<int64_t>(parsed->fraction.size());
    if (std::abs(d.scale) > kMaxScale) {
        // Zero stays zero at whatever scale, so a far exponent does not make it unreadable.
        if (d.digits == 0) return Decimal { };
        return std::nullopt;
    }
    if (parsed->negative) d.digits = -d.digits;
    return d;
}

// Writes plain digits without an exponent. Trailing zeros go only while the scale is negative, so
// digits 1250 at scale -2 give "12.5", while the zeros of a whole number stay.
std::string WriteDecimal(Decimal d)
{
    if (d.digits == 0) return "0";
    while (d.scale < 0 && mpz_divisible_ui_p(d.digits.get_mpz_t(), 10)) {
        d.digits /= 10;
        ++d.scale;
    }
    const bool negative = d.digits < 0;
    const mpz_class magnitude = abs(d.digits);
    std::string text = (d.scale > 0 ? mpz_class(magnitude * PowerOfTen(d.scale)) : magnitude).get_str();
    if (d.scale < 0) {
        const auto fraction = static_cast<std::size_t>(-d.scale);
        // Pads so that a digit stands before the point: digits 5 at scale -3 get three zeros,
        // "0005", and the point goes in at 4 - 3 = 1, giving "0.005".
        if (text.size() <= fraction) text.insert(0, fraction + 1 - text.size(), '0');
        text.insert(text.size() - fraction, ".");
    }
    return negative ? "-" + text : text;
}

std::string FieldLabel(Field field) { return std::string(kFieldLabels[static_cast<std::size_t>(field)]); }

// The path stays empty, so the word runs at the top level.
Command TextWord(Field field, std::string text)
{
    Command word;
    word.kind = Command::Kind::SetText;
    word.field = field;
    word.text = std::move(text);
    return word;
}

Command Word(Command::Kind kind)
{
    Command word;
    word.kind = kind;
    return word;
}

} // namespace

// Adds k steps in whole-number arithmetic, so no binary rounding enters the text. With k = 0 the
// value is kept but may be respelled, "2.50" as "2.5". Nothing is returned when either text is not
// a number.
std::optional<std::string> SteppedText(std::string_view text, std::string_view step, int k)
{
    const std::optional<Decimal> a = ReadDecimal(text);
    const std::optional<Decimal> s = ReadDecimal(step);
    if (!a || !s) return std::nullopt;
    // Both numbers are brought to the finer scale before adding: "1.5" with step "0.25" and k = -2
    // gives 15 * 10 - 2 * 25 = 100 at scale -2, written "1".
    const int64_t scale = std::min(a->scale, s->scale);
    Decimal sum;
    sum.scale = scale;
    sum.digits = a->digits * PowerOfTen(a->scale - scale) + k * (s->digits * PowerOfTen(s->scale - scale));
    return WriteDecimal(sum);
}

std::string_view ShortFieldName(Field field)
{
    return kFieldNames[static_cast<std::size_t>(field)].substr(4);  // after "Edit"
}

std::string ClosingShort(const ClosingTurns& closing)
{
    switch (closing.kind) {
    case ClosingTurns::Kind::Closes: return closing.turns.get_str() + (closing.turns == 1 ? " turn" : " turns");
    case ClosingTurns::Kind::NotWithinLimit: return "does not close";
    case ClosingTurns::Kind::CannotTell: break;
    }
    return "cannot tell";
}

std::string VariationStepName(const VariationCell& cell) { return "Variation " + cell.label; }

std::optional<Variations> MakeVariations(const Panel& panel, const FieldTexts& fields,
                                         std::span<const VariedField> varied, int side, std::string& why)
{
    // An odd side leaves one middle cell, where every offset is zero and the current values stand.
    if (side < kMinVariationSide || side > kMaxVariationSide || side % 2 == 0) {
        why = "the grid's side must be odd, from " + std::to_string(kMinVariationSide) + " to " +
              std::to_string(kMaxVariationSide);
        return std::nullopt;
    }
    if (varied.empty() || varied.size() > 2 || (varied.size() == 2 && varied[0].field == varied[1].field)) {
        why = "choose one field or two different fields to vary";
        return std::nullopt;
    }
    const FieldTexts& current = fields;
    // Every text and step is read here before a cell is built; the loop below relies on it when it
    // dereferences the result of SteppedText without a test.
    for (const VariedField& v : varied) {
        const std::optional<Decimal> step = ReadDecimal(v.step);
        if (!step) {
            why = "the step of " + FieldLabel(v.field) + " is not a number: \"" + Quote(v.step) + "\"";
            return std::nullopt;
        }
        if (step->digits == 0) {
            why = "the step of " + FieldLabel(v.field) + " is zero";
            return std::nullopt;
        }
        if (!ReadDecimal(current[v.field])) {
            why = FieldLabel(v.field) + " is not a number: \"" + Quote(current[v.field]) + "\"";
            return std::nullopt;
        }
    }

    // The figure's switches as the program's start leaves them, then the ones the panel flipped.
    std::vector<Command> base;
    for (int t = 0; t < kToggleCount; ++t) {
        const auto toggle = static_cast<Toggle>(t);
        if (panel.Caption(toggle) == Info(toggle).startCaption) continue;
        Command click = Word(Command::Kind::Toggle);
        click.toggle = toggle;
        base.push_back(std::move(click));
    }

    Variations grid;
    grid.side = side;
    // With side 3 the centre is 1: a single field takes offsets -4 to 4 in reading order, while
    // two fields take -1 to 1 each.
    const int centre = side / 2;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            VariationCell cell;
            cell.row = row;
            cell.column = column;
            cell.fields = current;
            // One field runs through the cells in reading order; two run across and down.
            const int offsets[2] = { varied.size() == 1 ? (row - centre) * side + (column - centre) : column - centre,
                                     row - centre };
            for (std::size_t i = 0; i < varied.size(); ++i) {
                const Field field = varied[i].field;
                cell.fields[field] = *SteppedText(current[field], varied[i].step, offsets[i]);
                // The cell's words set the varied fields alone and leave the other texts and the
                // toggles as they find them; the recipe below carries those itself.
                cell.words.push_back(TextWord(field, cell.fields[field]));
                if (!cell.label.empty()) cell.label += ", ";
                cell.label += std::string(ShortFieldName(field)) + " " + cell.fields[field];
            }
            // Setting must come before Start, so that the animation rolls from the new texts.
            cell.words.push_back(Word(Command::Kind::Setting));
            cell.words.push_back(Word(Command::Kind::Start));

            std::vector<Command> whole = base;
            for (int f = 0; f < kFieldCount; ++f) {
                const auto field = static_cast<Field>(f);
                // Texts are compared as spelled, so a value equal to the start's but written
                // differently still gets its word.
                if (cell.fields[field] != FieldTexts()[field]) whole.push_back(TextWord(field, cell.fields[field]));
            }
            whole.push_back(Word(Command::Kind::Setting));
            whole.push_back(Word(Command::Kind::Start));
            cell.recipe = WriteRecipe(whole);
            // The closing is worked out from the cell's texts and the panel's present mechanism;
            // the cell's words are not run for it.
            cell.closing = FindClosingTurns(cell.fields, panel.mechanism());
            // Cells are stored row by row, so the one at a given row and column has index row *
            // side + column.
            grid.cells.push_back(std::move(cell));
        }
    }
    return grid;
}

} // namespace rollograph
