#pragma once
// The two columns of the twin's --help: an option's names from the seventh column, its
// description from the twenty-fourth, filled to lines of at most 80 characters.

#include <iterator>
#include <string>
#include <string_view>

namespace rollograph::trace {

// `names` ("--png FILE"), then `description` filled beside it (on the next line when the
// names reach the description's column); each line ends in a newline.
std::string OptionHelp(std::string_view names, std::string_view description);

// `text` filled to lines of at most 80 characters, each ending in a newline.
std::string Paragraph(std::string_view text);

// "A, B or C" (`last` " or ") of the names, in order.
std::string EitherOf(const auto& names, std::string_view last = " or ")
{
    std::string text;
    std::size_t i = 0;
    for (const auto& name : names) {
        if (i > 0) text += i + 1 == std::size(names) ? last : std::string_view(", ");
        text += name;
        ++i;
    }
    return text;
}

} // namespace rollograph::trace
