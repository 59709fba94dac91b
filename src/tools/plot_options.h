#pragma once
// The twin's options for real size and plotting: the page the vector pictures are laid out on
// (core/figures/page_setup.h), the layers HPGL and G-code draw, the simplification, the plotting
// speed, and --stats. Each takes its value as the next argument or after "=".

#include "core/figures/page_setup.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

struct PlotOptions {
    PageSetup page;
    bool stats = false;  // print the plot statistics when the words are done
};

enum class OptionRead { NotMine, Read, Failed };

// Reads args[i] when it is one of these options, with its value (moving `i` past a value given
// as the next argument). Failed: `why` names the option and says what it takes.
OptionRead ReadPlotOption(const std::vector<std::string_view>& args, std::size_t& i, PlotOptions& options,
                          std::string& why);

// A comma-separated list of layer ids (background, course, circle-1, circle-2, trace; any case)
// or "all". On failure nothing, and `why` says what is wrong.
std::optional<LayerSet> ReadLayerList(std::string_view text, std::string& why);

// The lines of --help that describe these options.
std::string_view PlotOptionsHelp();

} // namespace rollograph::trace
