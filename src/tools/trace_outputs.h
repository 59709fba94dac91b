#pragma once
// The twin's output files, written all or none. Every target is checked before anything runs,
// by making its temporary file beside it (app/io/atomic_file.h): a folder that is missing or
// not writable, or a target that is a folder, a FIFO or a device, then costs no replay. The
// outputs are written into their temporary files, and the files take their names only once
// every one of them is complete.

#include "io/atomic_file.h"
#include "io/picture_files.h"
#include "core/animation/animation_export.h"
#include "core/figures/figure_export.h"
#include "tools/trace_words.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

// One output of the command line.
struct OutputTarget {
    std::string_view option;  // "--png", "--gif", ...
    std::string_view kind;    // the file's kind as the messages name it: "PNG", "animated SVG"
    std::string file;         // "-" for standard output
    std::optional<VectorFormat> vector;        // for a vector picture or plot
    std::optional<AnimationFormat> animation;  // for an animation
};

// Every output of `cl`: the pictures and plots in their table's order, --recipe,
// --add-to-sheet, then the animations in the order given. (A --sheet run's are its own.)
std::vector<OutputTarget> OutputTargets(const CommandLine& cl);

// Two outputs to one file would leave the last alone under its name: refused. Two targets are
// one file when they are the same file on disk (device and inode), where it exists, or the same
// path once made absolute, normalised and its links resolved. On failure false, and `why` names
// both options and the file.
bool RefuseSharedTargets(const std::vector<OutputTarget>& targets, std::string& why);

// A file's name as the messages quote it: 'name', or "standard output" for "-".
std::string Named(const std::string& file);
// "cannot write the PNG file 'x.png'", or "cannot write the PNG to standard output".
std::string CannotWrite(const OutputTarget& target);

// The temporary files wait beside their targets while the words run, which can take minutes:
// from now on an interrupt, a hang-up or a termination (SIGINT, SIGHUP, SIGTERM, unless the
// process started with it ignored) removes them before it ends the process as it would have.
// Call once, early in main(), before any other thread starts.
void RemoveTemporaryFilesOnSignals();

class OutputFiles {
public:
    // Makes the temporary file of every target but standard output's. On failure false, `why`
    // says which file cannot be written and why, and no temporary file is left.
    bool Open(const std::vector<OutputTarget>& targets, std::string& why);
    // Where the output of `target` goes: its temporary file, left uncommitted, or standard
    // output. Throws std::logic_error for a target that was not opened.
    io::Destination To(const OutputTarget& target) const;
    // Gives every temporary file its target's name, in the order opened. On failure false, and
    // `why` names the file that failed, the reason, and the files already written.
    bool Commit(std::string& why);

private:
    struct Opened {
        std::string option;
        std::string file;
        std::string kind;
        std::unique_ptr<io::AtomicFile> temporary;
    };
    std::vector<Opened> files_;
};

} // namespace rollograph::trace
