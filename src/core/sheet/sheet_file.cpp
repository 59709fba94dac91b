// The sheet file: a line reader that counts lines through the recipes' bytes too, so that every
// message points where an editor shows the fault, and the writer of the same lines.

#include "core/sheet/sheet_file.h"

#include "core/figures/plain_number.h"
#include "core/numbers/utf8.h"
#include "core/recipe/quote.h"
#include "core/recipe/recipe_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace rollograph {

namespace {

// Turns the text of a sheet file into a Sheet and back. The reader goes through the bytes once,
// its position and line number moving together; after the first line, a loop hands each line to
// the method for its key. Values gather in a pending item, which is checked and stored when the
// next item line or the file's end is reached. A recipe is taken by its byte count, not line by
// line. Failing methods leave a message and return false, which ends the reading. The writer puts
// out the same keys in a fixed order.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Some editors and scripts start UTF-8 text with a byte order mark; it is no part of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with(kByteOrderMark) ? bytes.substr(kByteOrderMark.size()) : bytes;
}

// Splits at runs of blanks, so leading, trailing and doubled blanks yield no empty words. The
// words are views into `line` and last no longer than its bytes.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string Quoted(std::string_view text) { return "'" + Quote(text) + "'"; }

// The item's keys, each one bit, for telling a key given twice.
struct ItemKey {
    std::string_view word;
    unsigned bit;
};
// Each bit must be distinct, as ReadItemLine collects them in one mask; the recipe's must equal
// kRecipeKey, which FinishItem tests.
constexpr std::array<ItemKey, 6> kItemKeys { {
    { "name", 1 }, { "pen", 2 }, { "parts", 4 }, { "place", 8 }, { "visible", 16 }, { "recipe", 32 },
} };
constexpr unsigned kRecipeKey = 32;

// Shared by ReadParts and WriteSheet, so a name read is also the name written; the order here is
// the order in which parts are written.
constexpr std::array<std::pair<std::string_view, ItemPart>, 3> kPartNames { {
    { "trace", kItemTrace }, { "course", kItemCourse }, { "circles", kItemCircles },
} };

// Serves one reading: Read moves the finished sheet out at the end. The bytes and the message
// string belong to the caller and must outlive the reader.
class SheetReader {
public:
    SheetReader(std::string_view bytes, std::string& why) : bytes_(WithoutByteOrderMark(bytes)), why_(why) { }

    std::optional<Sheet> Read();

private:
    // The next line without its line break, or nothing at the file's end.
    std::optional<std::string_view> NextLine();
    bool Fail(std::size_t line, const std::string& reason);

    bool ReadMagic();
    bool ReadPage(std::span<const std::string_view> words);
    bool ReadItemLine(std::string_view line, std::span<const std::string_view> words);
    bool ReadPen(std::span<const std::string_view> words, Pen& pen);
    bool ReadParts(std::span<const std::string_view> words, uint8_t& parts);
    bool ReadPlace(std::span<const std::string_view> words, SheetItem& item);
    bool ReadRecipe(std::span<const std::string_view> words, std::string& recipe);
    bool ReadNumber(std::string_view word, double& value, bool millimetres);
    bool FinishItem();

    std::string_view bytes_;
    std::string& why_;
    // Offset of the first byte not yet read. Code that moves it past line breaks must add them to
    // line_, or later messages point at the wrong line.
    std::size_t pos_ = 0;
    std::size_t line_ = 0;  // the number of the line NextLine gave last
    Sheet sheet_;
    bool pageRead_ = false;
    // True from an item line until FinishItem stores that item; page lines are refused meanwhile.
    bool inItem_ = false;
    // The line of the open item's 'item' word, for faults found once the item is complete.
    std::size_t itemLine_ = 0;
    unsigned itemKeys_ = 0;
    SheetItem item_;
    // A running total over the whole file, so it is not reset between items.
    std::size_t recipeBytes_ = 0;
};

std::optional<std::string_view> SheetReader::NextLine()
{
    // A line break at the very end starts no further line: "a\n" is one line, as is "a".
    if (pos_ >= bytes_.size()) return std::nullopt;
    const std::size_t end = bytes_.find('\n', pos_);
    std::string_view line = bytes_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    ++line_;
    // Drops the carriage return of a "\r\n" break, so files with either kind of line break read
    // alike.
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Returns false so that a caller can report and leave in one statement.
bool SheetReader::Fail(std::size_t line, const std::string& reason)
{
    why_ = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// Leaves `value` as it was on failure. Ranges are not looked at here; CheckSheet tests them once
// the page or item is complete.
bool SheetReader::ReadNumber(std::string_view word, double& value, bool millimetres)
{
    const std::optional<double> number = millimetres ? ReadMillimetres(word) : ReadPlainNumber(word);
    if (!number) return Fail(line_, Quoted(word) + " is not a number");
    value = *number;
    return true;
}

bool SheetReader::ReadMagic()
{
    const std::optional<std::string_view> line = NextLine();
    // An empty file gives no line and so no words, and is reported as not being a sheet file.
    const std::vector<std::string_view> words = Words(line.value_or(std::string_view()));
    if (words.empty() || words[0] != kSheetMagic) {
        why_ = "not a sheet file: it does not start with '" + std::string(kSheetMagic) + "'";
        return false;
    }
    // The version is compared as text, so a leading zero makes it a different version.
    if (words.size() < 2 || words[1] != std::to_string(kSheetVersion))
        return Fail(1, "sheet version " + Quoted(words.size() > 1 ? words[1] : std::string_view())
                           + " is not one this program reads (" + std::to_string(kSheetVersion) + ")");
    if (words.size() > 2) return Fail(1, "the first line ends with the version, not " + Quoted(words[2]));
    return true;
}

bool SheetReader::ReadPage(std::span<const std::string_view> words)
{
    // FinishItem checks each item together with the page, so the page must be settled before an
    // item opens. A file without a page line keeps the default page.
    if (inItem_) return Fail(line_, "the page line comes before the first item");
    if (pageRead_) return Fail(line_, "a second page line");
    pageRead_ = true;
    if (words.size() < 2) return Fail(line_, "the page line names its paper: A4, Letter, 300x400, ...");
    PageSetup paper;
    std::string why;
    if (!ReadPaper(words[1], paper, why)) return Fail(line_, why);
    SheetPage& page = sheet_.page;
    page.paper = paper.paper;
    // For a preset the sizes keep their defaults; they have meaning for custom paper alone.
    if (paper.paper == Paper::Custom) {
        page.paperWidthMm = paper.paperWidthMm;
        page.paperHeightMm = paper.paperHeightMm;
    }
    // Orientation and margin may come in either order, each once. A repeated word, or a margin
    // with no number after it, falls through to the refusal.
    bool turned = false, margin = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if ((words[i] == "portrait" || words[i] == "landscape") && !turned) {
            page.landscape = words[i] == "landscape";
            turned = true;
        } else if (words[i] == "margin" && !margin && i + 1 < words.size()) {
            if (!ReadNumber(words[++i], page.marginMm, true)) return false;
            margin = true;
        } else {
            return Fail(line_, "the page line takes its paper, portrait or landscape, and margin N; not "
                                   + Quoted(words[i]));
        }
    }
    // Checking the page with no items lets a bad value be reported at this line, rather than by
    // the check of the whole sheet, which adds no line number.
    if (!CheckSheet(Sheet { page, { } }, why)) return Fail(line_, why);
    return true;
}

bool SheetReader::ReadPen(std::span<const std::string_view> words, Pen& pen)
{
    if (words.size() < 2) return Fail(line_, "the pen line names its colours: black, red-blue, #12ab34, ...");
    // A new pen already holds one colour, which would otherwise stay in front of those read.
    pen.colours.clear();
    std::string_view colours = words[1];
    while (true) {
        // Takes one name up to each dash: "red-blue" gives "red", then "blue", and the missing
        // second dash ends the loop.
        const std::size_t dash = colours.find('-');
        const std::string_view name = colours.substr(0, dash);
        const std::optional<Colour> colour = ReadColour(name);
        if (!colour) return Fail(line_, Quoted(name) + " is not a colour (a palette name or #rrggbb)");
        // Tested before the push, so the list never grows past the limit however long the word is.
        if (pen.colours.size() == kMaxPenColours)
            return Fail(line_, "a pen has at most " + std::to_string(kMaxPenColours) + " colours");
        pen.colours.push_back(*colour);
        if (dash == std::string_view::npos) break;
        colours.remove_prefix(dash + 1);
    }
    bool width = false, opacity = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "opacity" && !opacity && i + 1 < words.size()) {
            if (!ReadNumber(words[++i], pen.opacity, false)) return false;
            // From here a bare number is refused, so the width has to come before the opacity:
            // "black 0.5 opacity 0.8". Either may be left out and keeps its default.
            opacity = true;
        } else if (!width && !opacity && words[i] != "opacity") {
            if (!ReadNumber(words[i], pen.widthMm, true)) return false;
            width = true;
        } else {
            return Fail(line_, "the pen line takes its colours, its width and opacity N; not " + Quoted(words[i]));
        }
    }
    return true;
}

bool SheetReader::ReadParts(std::span<const std::string_view> words, uint8_t& parts)
{
    // Clears the default trace bit so that only the parts named are drawn; "trace circles" gives 1
    // | 4 = 5.
    parts = 0;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto* named = std::find_if(kPartNames.begin(), kPartNames.end(),
                                         [&](const auto& part) { return part.first == words[i]; });
        if (named == kPartNames.end() || (parts & named->second))
            return Fail(line_, "the parts are trace, course and circles, each once; not " + Quoted(words[i]));
        parts = static_cast<uint8_t>(parts | named->second);
    }
    if (parts == 0) return Fail(line_, "the parts line names one or more of trace, course and circles");
    return true;
}

bool SheetReader::ReadPlace(std::span<const std::string_view> words, SheetItem& item)
{
    if (words.size() < 3) return Fail(line_, "the place line gives the centre's x and y in millimetres");
    if (!ReadNumber(words[1], item.xMm, true) || !ReadNumber(words[2], item.yMm, true)) return false;
    bool rotate = false, width = false;
    for (std::size_t i = 3; i < words.size(); ++i) {
        // A keyword in last place has no value after it; it goes to the refusal, which keeps
        // words[++i] within the line.
        const bool last = i + 1 == words.size();
        if (words[i] == "rotate" && !rotate && !last) {
            if (!ReadNumber(words[++i], item.rotationDeg, false)) return false;
            rotate = true;
        } else if (words[i] == "width" && !width && !last) {
            if (!ReadNumber(words[++i], item.widthMm, true)) return false;
            width = true;
        } else {
            return Fail(line_, "the place line takes x, y, rotate N and width N; not " + Quoted(words[i]));
        }
    }
    return true;
}

bool SheetReader::ReadRecipe(std::span<const std::string_view> words, std::string& recipe)
{
    std::size_t size = 0;
    if (words.size() != 2) return Fail(line_, "the recipe line gives the recipe's size in bytes");
    const std::string_view count = words[1];
    const bool digits = std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), size);
    // A count too large for size_t sets `ec`, so it is refused here and does not wrap to a small
    // number.
    if (!digits || ec != std::errc() || end != count.data() + count.size())
        return Fail(line_, Quoted(count) + " is not a number of bytes");
    const std::size_t recipeLine = line_ + 1;
    // NextLine has left pos_ at the recipe's first byte, never beyond the end, so the subtraction
    // cannot wrap, while pos_ + size could.
    if (size > bytes_.size() - pos_)
        return Fail(line_, "the recipe's " + std::to_string(size) + " bytes run past the file's end");
    // Added after the test against the bytes left, which keeps a huge count out of the total.
    recipeBytes_ += size;
    if (recipeBytes_ > kMaxSheetRecipeBytes) {
        why_ = "the recipes hold more than " + std::to_string(kMaxSheetRecipeBytes >> 20) + " MB in all";
        return false;
    }
    const std::string_view text = bytes_.substr(pos_, size);
    if (!StartsAsRecipe(text))
        return Fail(recipeLine, "the recipe does not start with '" + std::string(kRecipeKeyword) + "'");
    recipe.assign(text);
    pos_ += size;
    line_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::string expected = "'end' expected on a line of its own after the recipe's " + std::to_string(size) + " bytes";
    // A recipe that does not end its last line is followed by the line break that ends it.
    if (!text.ends_with('\n')) {
        const std::string_view rest = bytes_.substr(pos_);
        // The declared size must stop exactly at the end of a line; anything else here means that
        // the count is too small or the text was changed.
        if (!rest.starts_with('\n') && !rest.starts_with("\r\n"))
            return Fail(line_ + 1, expected + ", not " + Quoted(rest.substr(0, rest.find('\n'))));
        // The test above found a line break at this point, so the search succeeds. The break is
        // not part of the recipe.
        pos_ = bytes_.find('\n', pos_) + 1;
        ++line_;
    }
    const std::optional<std::string_view> after = NextLine();
    if (!after) return Fail(line_ + 1, expected + ", not the file's end");
    const std::vector<std::string_view> endWords = Words(*after);
    // Blanks around 'end' are accepted, other words are not. A wrong count that gets this far
    // usually shows up here.
    if (endWords.size() != 1 || endWords[0] != "end") return Fail(line_, expected + ", not " + Quoted(*after));
    return true;
}

bool SheetReader::ReadItemLine(std::string_view line, std::span<const std::string_view> words)
{
    const std::string_view key = words[0];
    const auto* known = std::find_if(kItemKeys.begin(), kItemKeys.end(), [&](const ItemKey& k) { return k.word == key; });
    // Tested before inItem_, so a misspelt key is called unknown even ahead of the first item.
    if (known == kItemKeys.end())
        return Fail(line_, "unknown key " + Quoted(key) + " (known: page, item, name, pen, parts, place, visible, recipe)");
    if (!inItem_) return Fail(line_, Quoted(key) + " before the first 'item' line");
    if (itemKeys_ & known->bit)
        return Fail(line_, "a second " + Quoted(key) + " line in item " + std::to_string(sheet_.items.size() + 1));
    itemKeys_ |= known->bit;
    if (key == "name") {
        // The name is the rest of the line after one blank, as it was written.
        const std::size_t at = line.find(key) + key.size();
        // Drops one separating character and keeps the rest, further blanks included: "name  Star"
        // gives " Star". A bare "name" gives an empty name.
        item_.name.assign(at < line.size() ? line.substr(at + 1) : std::string_view());
        return true;
    }
    if (key == "pen") return ReadPen(words, item_.pen);
    if (key == "parts") return ReadParts(words, item_.parts);
    if (key == "place") return ReadPlace(words, item_);
    if (key == "visible") {
        if (words.size() != 2 || (words[1] != "yes" && words[1] != "no"))
            return Fail(line_, "the visible line says yes or no");
        item_.visible = words[1] == "yes";
        return true;
    }
    // The recipe is the one key left at this point; a key added to kItemKeys needs its own branch
    // above.
    return ReadRecipe(words, item_.recipe);
}

// Closes the open item: called at each item line for the one before and once more at the file's
// end. Without an open item it does nothing.
bool SheetReader::FinishItem()
{
    if (!inItem_) return true;
    inItem_ = false;
    const std::string number = std::to_string(sheet_.items.size() + 1);
    // The recipe is the one key an item must have; the others fall back on SheetItem's defaults.
    if (!(itemKeys_ & kRecipeKey)) return Fail(itemLine_, "item " + number + " has no recipe");
    // The item's values checked alone, so that the fault is told with the item's line.
    Sheet alone { sheet_.page, { } };
    alone.items.push_back(std::move(item_));
    std::string why;
    const bool good = CheckSheet(alone, why);
    sheet_.items.push_back(std::move(alone.items.front()));
    if (!good) {
        // In the one-item sheet the fault is told of item 1, so the text before the colon is
        // replaced with the true number: "item 1: pen width ..." becomes "item 3: pen width ...".
        const std::size_t colon = why.find(": ");
        return Fail(itemLine_, "item " + number + why.substr(colon == std::string::npos ? why.size() : colon));
    }
    return true;
}

// Runs the whole reading: limits on the raw bytes first, then the first line, then the loop over
// lines, and last a check of the complete sheet.
std::optional<Sheet> SheetReader::Read()
{
    if (bytes_.size() > kMaxSheetFileBytes) {
        why_ = "the file is larger than " + std::to_string(kMaxSheetFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    if (const std::size_t nul = bytes_.find('\0'); nul != std::string_view::npos) {
        const auto breaks = std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        Fail(static_cast<std::size_t>(breaks) + 1, "a NUL byte: this is not a text file");
        return std::nullopt;
    }
    if (!ReadMagic()) return std::nullopt;
    while (const std::optional<std::string_view> line = NextLine()) {
        if (!IsValidUtf8(*line)) {
            Fail(line_, "the line is not UTF-8 text");
            return std::nullopt;
        }
        const std::vector<std::string_view> words = Words(*line);
        // Blank lines and lines starting with '#' are skipped. Inside a recipe they are kept,
        // since ReadRecipe takes those bytes before this loop sees them.
        if (words.empty() || words[0].starts_with('#')) continue;
        bool good = true;
        if (words[0] == "page") {
            good = ReadPage(words);
        } else if (words[0] == "item") {
            // The previous item is stored first, so the count tested below includes it.
            good = FinishItem();
            if (good && words.size() > 1) good = Fail(line_, "the item line stands alone; its values follow on lines of their own");
            if (good && sheet_.items.size() == kMaxSheetItems) {
                why_ = "more than " + std::to_string(kMaxSheetItems) + " items";
                good = false;
            }
            inItem_ = true;
            itemLine_ = line_;
            itemKeys_ = 0;
            // FinishItem moved the old item away; a fresh one brings back the defaults for keys
            // the new item leaves out.
            item_ = SheetItem { };
        } else {
            good = ReadItemLine(*line, words);
        }
        if (!good) return std::nullopt;
    }
    // The last item has no item line after it to close it.
    if (!FinishItem()) return std::nullopt;
    // Items were checked one at a time, so limits over all of them together can only be tested
    // here.
    if (!CheckSheet(sheet_, why_)) return std::nullopt;
    return std::move(sheet_);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a point whatever the locale; 64 characters are ample for that.
void AppendNumber(std::string& out, double value)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

} // namespace

bool LooksLikeSheet(std::string_view bytes)
{
    bytes = WithoutByteOrderMark(bytes);
    if (!bytes.starts_with(kSheetMagic)) return false;
    const std::string_view next = bytes.substr(kSheetMagic.size());
    // The word must end here, so a longer word that merely begins with it does not count. The
    // version is left to ReadSheet, which can say why it refuses one.
    return next.empty() || next[0] == ' ' || next[0] == '\t' || next[0] == '\r' || next[0] == '\n';
}

std::optional<Sheet> ReadSheet(std::string_view bytes, std::string& why)
{
    return SheetReader(bytes, why).Read();
}

std::string WriteSheet(const Sheet& sheet)
{
    std::string out;
    out.append(kSheetMagic).append(" ").append(std::to_string(kSheetVersion)).append("\npage ");
    const SheetPage& page = sheet.page;
    if (page.paper == Paper::Custom) {
        AppendNumber(out, page.paperWidthMm);
        out += 'x';
        AppendNumber(out, page.paperHeightMm);
    } else {
        out.append(PaperName(page.paper));
    }
    out.append(page.landscape ? " landscape" : " portrait").append(" margin ");
    AppendNumber(out, page.marginMm);
    out += '\n';
    for (const SheetItem& item : sheet.items) {
        out.append("\nitem\n");
        // An empty name needs no line, since the reader starts an item with an empty name.
        if (!item.name.empty()) out.append("name ").append(item.name).append("\n");
        out.append("pen ");
        for (std::size_t i = 0; i < item.pen.colours.size(); ++i) {
            if (i > 0) out += '-';
            out.append(ColourName(item.pen.colours[i]));
        }
        out += ' ';
        AppendNumber(out, item.pen.widthMm);
        out.append(" opacity ");
        AppendNumber(out, item.pen.opacity);
        out.append("\nparts");
        for (const auto& [name, part] : kPartNames)
            if (item.parts & part) out.append(" ").append(name);
        out.append("\nplace ");
        AppendNumber(out, item.xMm);
        out += ' ';
        AppendNumber(out, item.yMm);
        out.append(" rotate ");
        AppendNumber(out, item.rotationDeg);
        out.append(" width ");
        AppendNumber(out, item.widthMm);
        out.append(item.visible ? "\nvisible yes\n" : "\nvisible no\n");
        // The count covers the recipe's own bytes. A 120-byte recipe without a final line break is
        // written as "recipe 120", its text, an added break and "end"; ReadRecipe skips that
        // break, so the text comes back unchanged.
        out.append("recipe ").append(std::to_string(item.recipe.size())).append("\n").append(item.recipe);
        if (!item.recipe.ends_with('\n')) out += '\n';
        out.append("end\n");
    }
    return out;
}

} // namespace rollograph
