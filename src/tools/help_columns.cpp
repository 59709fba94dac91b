/*
 * Lays out help text by breaking it at blanks to fit the width. OptionHelp places the names and
 * moves to the description's column, then Fill adds the words; Paragraph uses Fill alone, without
 * an indent.
 */
#include "tools/help_columns.h"

#include <utility>

namespace rollograph::trace {

namespace {

constexpr std::size_t kNamesColumn = 6, kDescriptionColumn = 23, kWidth = 80;

// Fills `description` after `text`, whose last line starts at `lineStart`; further lines are
// indented by `indent`.
std::string Fill(std::string text, std::size_t lineStart, std::size_t indent, std::string_view description)
{
    bool first = true;
    while (!description.empty()) {
        const std::size_t space = description.find(' ');
        const std::string_view word = description.substr(0, space);
        description = space == std::string_view::npos ? std::string_view() : description.substr(space + 1);
        // The 1 is the blank before the word: a line of 74 characters still takes a word of 5, but
        // one of 6 starts a new line. A word is never split, however long.
        if (!first && text.size() - lineStart + 1 + word.size() > kWidth) {
            text += "\n" + std::string(indent, ' ');
            lineStart = text.size() - indent;
        } else if (!first) {
            text += ' ';
        }
        text += word;
        first = false;
    }
    return text + "\n";
}

} // namespace

std::string OptionHelp(std::string_view names, std::string_view description)
{
    std::string text = std::string(kNamesColumn, ' ') + std::string(names);
    // Names of 15 characters end at 21 and are padded to 23; with 16 the description moves to the
    // next line.
    if (text.size() + 1 < kDescriptionColumn) {
        text.resize(kDescriptionColumn, ' ');
    } else {
        text += "\n" + std::string(kDescriptionColumn, ' ');
    }
    const std::size_t lineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    return Fill(std::move(text), lineStart, kDescriptionColumn, description);
}

std::string Paragraph(std::string_view text) { return Fill({ }, 0, 0, text); }

} // namespace rollograph::trace
