#pragma once
// What rollograph-trace says of itself: the synopsis after a usage error, the description of
// every word and option that --help prints (the plot options' part is plot_options.h's), and
// the --version line, in plain text.

#include <string_view>

namespace rollograph::trace {

// The one-line synopsis, without a newline.
std::string_view UsageLine();
// The full description, ending in a newline.
std::string_view HelpText();
// "rollograph-trace VERSION", without a newline.
std::string_view VersionLine();

} // namespace rollograph::trace
