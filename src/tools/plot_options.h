#pragma once
// The twin's options for real size and plotting: the page the vector pictures are laid out on
// (core/figures/page_setup.h), the layers the plotter formats draw, the simplification, the
// plotting speed, and --stats. The command line (trace_words.h) finds the option and its value, given as
// the next argument or after "="; --landscape and --stats are flags there.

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

// The names of the options that take a value (--page, --size, ...), for the command line's
// rules: each stands once, and a near miss is answered with the nearest name.
const std::vector<std::string_view>& PlotValueOptions();

// Reads the value of the option `name`, one of PlotValueOptions(); `value` is nothing when the
// command line ended before it. On failure false, and `why` names the option and says what it
// takes.
bool ReadPlotValue(std::string_view name, std::optional<std::string_view> value, PlotOptions& options,
                   std::string& why);

// A comma-separated list of layer ids (background, course, circle-1, circle-2, trace; any case)
// or "all". On failure nothing, and `why` says what is wrong.
std::optional<LayerSet> ReadLayerList(std::string_view text, std::string& why);

// The lines of --help that describe these options and the plotter formats' outputs.
std::string PlotOptionsHelp();

} // namespace rollograph::trace
