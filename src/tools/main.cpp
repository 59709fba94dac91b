// rollograph-trace: the control panel's words on the command line, without windows.

#include "io/atomic_file.h"
#include "io/gcode_profile_file.h"
#include "io/os_error.h"
#include "io/picture_files.h"
#include "core/figures/figure_export.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_statistics.h"
#include "core/mechanism/closing.h"
#include "core/recipe/quote.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "tools/run_progress.h"
#include "tools/trace_help.h"
#include "tools/trace_outputs.h"
#include "tools/trace_words.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace rollograph;

// The run's lines, on standard output, or on standard error while a file goes to standard
// output. The first failed write is kept, with the operating system's reason.
class Lines : public SessionOutput {
public:
    explicit Lines(std::FILE* to) : to_(to) { }
    void Line(std::string_view line) override
    {
        if (std::fwrite(line.data(), 1, line.size(), to_) != line.size() || std::fputc('\n', to_) == EOF) Failed();
    }
    // Flushes; false when any line could not be written.
    bool Flush()
    {
        if (std::fflush(to_) != 0) Failed();
        return error_ == 0;
    }
    int Error() const { return error_; }

private:
    void Failed()
    {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    }
    std::FILE* to_;
    int error_ = 0;
};

// One line on standard error. Whatever in it came from outside (a file's name, its content, an
// argument) was quoted where it was put in (core/recipe/quote.h).
void Complain(const std::string& what) { std::fprintf(stderr, "rollograph-trace: %s\n", what.c_str()); }

// Replays the recipe held in `file` into `session`, without output, and makes it the
// recorder's starting point. On failure says why, nothing having been printed.
bool StartFrom(const std::string& file, Session& session, std::string& why)
{
    const std::optional<Recipe> recipe = file == "-" ? io::ReadFigureStandardInput(why) : io::ReadFigureFile(file, why);
    if (!recipe || !RunRecipe(session, *recipe, why)) return false;
    session.panel().RecordFrom(recipe->commands);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    namespace trace = rollograph::trace;

    // A file-size limit is then a write error with its reason, not the end of the process.
    io::IgnoreFileSizeSignal();
    trace::RemoveTemporaryFilesOnSignals();

    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string why;
    const std::optional<trace::CommandLine> cl = trace::ParseCommandLine(args, why);
    if (!cl) {
        std::fprintf(stderr, "rollograph-trace: %s\n%.*s\n", why.c_str(),
                     static_cast<int>(trace::UsageLine().size()), trace::UsageLine().data());
        return 2;
    }
    if (cl->help || cl->version) {
        const std::string_view text = cl->help ? trace::HelpText() : trace::VersionLine();
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (cl->version) std::fputc('\n', stdout);
        return 0;
    }

    const std::vector<trace::OutputTarget> targets = trace::OutputTargets(*cl);
    if (!trace::RefuseSharedTargets(targets, why)) {
        Complain(why);
        return 2;
    }

    // The profile is read and every output's target checked before anything runs, so that
    // neither costs a replay.
    PageSetup page = cl->plot.page;
    if (cl->gcodeProfile) {
        const std::optional<GcodeProfile> profile = io::ReadGcodeProfileFile(*cl->gcodeProfile, why);
        if (!profile) {
            Complain("cannot use the G-code profile " + trace::Named(*cl->gcodeProfile) + ": " + why);
            return 2;
        }
        page.gcode = *profile;
    }
    // The statistics then describe the G-code's own run.
    page.timedByProfile = cl->gcodeProfile || cl->gcode;
    trace::OutputFiles files;
    if (!files.Open(targets, why)) {
        Complain(why);
        return 1;
    }

    Session session;
    // Progress goes to the terminal only where it does not mix with the frame lines, which go to
    // standard error while a file goes to standard output.
    const bool linesOnStandardError = !cl->toStandardOutput.empty();
    const bool showProgress =
        ::isatty(STDERR_FILENO) && (cl->quiet || (!linesOnStandardError && !::isatty(STDOUT_FILENO)));
    trace::RunProgress progress(cl->maxFrames, showProgress);
    session.SetProgress(&progress, 1);
    // Told of every figure from the start, so that a vector picture shows what stands on the
    // plane at the end, whatever the recipe it started from.
    PlaneFigures figures(session.mechanism().Draw2D);
    if (cl->svg || cl->pdf || cl->hpgl || cl->gcode || cl->plot.stats) session.mechanism().SetDrawingObserver(&figures);

    // Each line goes out when it is complete, so a reader sees the frames as they come.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);
    Lines out(linesOnStandardError ? stderr : stdout);
    std::optional<RunError> error;
    try {
        if (cl->from && !StartFrom(*cl->from, session, why)) {
            progress.Done();
            Complain((*cl->from == "-" ? std::string("standard input") : trace::Named(*cl->from)) + ": " + why);
            return 2;
        }
        session.SetOutput(&out, cl->quiet);
        error = session.Run(cl->words);
    } catch (const FrameBudgetPassed& e) {
        std::fflush(stdout);
        progress.Done();
        Complain(std::string(e.what()) + ", the budget that --max-frames sets: the run was stopped and no file "
                 "was written");
        return 3;
    }
    const bool linesWritten = out.Flush();
    progress.Done();
    if (!linesWritten) {
        Complain("cannot write the run's lines: " + io::OsReason(out.Error()));
        return 1;
    }
    if (error) {
        const int position = cl->positions[error->index];
        Complain("argument " + std::to_string(position) + " '" + Quote(args[static_cast<std::size_t>(position - 1)]) +
                 "': " + error->reason);
        return 2;
    }

    std::string recipeWhy;
    const std::optional<std::string> recipe = session.panel().RecipeText(recipeWhy);
    const std::string recipeText = recipe.value_or(std::string());
    if (cl->png && !recipe) Complain("the recipe is left out of " + trace::Named(*cl->png) + ": " + recipeWhy);
    // Undo and Redo take over a state replayed out of sight of the figures watched above, so
    // after either the vector pictures come from the recipe, replayed as the program's saves do.
    const PlaneFigures* drawn = &figures;
    std::unique_ptr<FigureReplay> replayed;
    const bool drawsFigures = cl->svg || cl->pdf || cl->hpgl || cl->gcode || cl->plot.stats;
    const auto undoes = [](const Command& w) { return w.kind == Command::Kind::Undo || w.kind == Command::Kind::Redo; };
    if (drawsFigures && std::any_of(cl->words.begin(), cl->words.end(), undoes)) {
        if (recipe) replayed = ReplayFigure(recipeText, why);
        if (!replayed) {
            Complain("cannot draw the figure again after Undo or Redo: " + (recipe ? why : recipeWhy) +
                     "; no vector picture or statistics were written");
            return 1;
        }
        drawn = &replayed->figures;
    }

    // Each output into its temporary file; standard output's last, as it cannot be taken back;
    // then the files take their names together.
    const auto write = [&](const trace::OutputTarget& target, std::string& reason) {
        const io::Destination to = files.To(target);
        if (target.vector) {
            const ExportResult written = io::WriteFigureFile(to, *drawn, *target.vector, page, recipeText, recipeWhy);
            if (!written.warning.empty()) Complain(trace::Named(target.file) + ": " + written.warning);
            reason = written.why;
            return written.written;
        }
        if (target.animation) {
            return trace::WriteAnimation(*to.open, *target.animation, cl->animation, recipe, recipeWhy, cl->maxFrames,
                                         showProgress, reason);
        }
        if (target.option == "--recipe") {
            if (recipe) return io::WriteRecipeFile(to, *recipe, reason);
            reason = recipeWhy;
            return false;
        }
        const Bitmap& bitmap = session.mechanism().Draw2D.Image();
        const BgrRows pixels { bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride() };
        return io::WritePngFile(to, pixels, recipeText, reason);
    };
    for (const bool toStandardOutput : { false, true }) {
        for (const trace::OutputTarget& target : targets) {
            if ((target.file == "-") != toStandardOutput) continue;
            if (!write(target, why)) {
                Complain(trace::CannotWrite(target) + ": " + why);
                return 1;
            }
        }
    }
    if (!files.Commit(why)) {
        Complain(why);
        return 1;
    }

    if (cl->plot.stats) {
        const std::string text = StatisticsText(MeasurePlot(*drawn, page));
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            out.Line(std::string_view(text).substr(at, end - at));
            at = end + 1;
        }
    }
    if (cl->closing) out.Line(ClosingLine(FindClosingTurns(session.fields(), session.mechanism())));
    if (!out.Flush()) {
        Complain("cannot write the run's lines: " + io::OsReason(out.Error()));
        return 1;
    }
    return 0;
}
