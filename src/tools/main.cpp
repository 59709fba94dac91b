// rollograph-trace: the control panel's words on the command line, without windows.

#include "app/io/atomic_file.h"
#include "app/io/gcode_profile_file.h"
#include "app/io/picture_files.h"
#include "core/figures/figure_export.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_statistics.h"
#include "core/mechanism/closing.h"
#include "core/recipe/quote.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "tools/run_progress.h"
#include "tools/trace_words.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace rollograph;

class StdoutLines : public SessionOutput {
public:
    void Line(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

// One line on standard error. Whatever in it came from outside (a file's name, its content, an
// argument) was quoted where it was put in (core/recipe/quote.h).
void Complain(const std::string& what) { std::fprintf(stderr, "rollograph-trace: %s\n", what.c_str()); }

// A file's name as the messages quote it.
std::string Named(const std::string& file)
{
    // Appended, not "'" + ...: GCC 12 warns of an overlap it imagines in that concatenation.
    std::string named(1, '\'');
    named += QuotePath(file);
    named += '\'';
    return named;
}

// Replays the recipe held in `file` into `session`, without output, and makes it the
// recorder's starting point. On failure says why, nothing having been printed.
bool StartFrom(const std::string& file, Session& session, std::string& why)
{
    const std::optional<Recipe> recipe = io::ReadFigureFile(file, why);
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

    // The profile is read before anything runs, so that a bad one costs no replay.
    PageSetup page = cl->plot.page;
    if (cl->gcodeProfile) {
        const std::optional<GcodeProfile> profile = io::ReadGcodeProfileFile(*cl->gcodeProfile, why);
        if (!profile) {
            Complain("cannot use the G-code profile " + Named(*cl->gcodeProfile) + ": " + why);
            return 2;
        }
        page.gcode = *profile;
    }

    Session session;
    // Progress goes to the terminal only where it does not mix with the frame lines.
    const bool showProgress = ::isatty(STDERR_FILENO) && (cl->quiet || !::isatty(STDOUT_FILENO));
    trace::RunProgress progress(cl->maxFrames, showProgress);
    session.SetProgress(&progress, 1);
    // Told of every figure from the start, so that a vector picture shows what stands on the
    // plane at the end, whatever the recipe it started from.
    PlaneFigures figures(session.mechanism().Draw2D);
    if (cl->svg || cl->pdf || cl->hpgl || cl->gcode || cl->plot.stats) session.mechanism().SetDrawingObserver(&figures);

    // Each line goes out when it is complete, so a reader sees the frames as they come.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);
    StdoutLines out;
    std::optional<RunError> error;
    try {
        if (cl->from && !StartFrom(*cl->from, session, why)) {
            progress.Done();
            Complain(Named(*cl->from) + ": " + why);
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
    std::fflush(stdout);
    progress.Done();
    if (error) {
        const int position = cl->positions[error->index];
        Complain("argument " + std::to_string(position) + " '" + Quote(args[static_cast<std::size_t>(position - 1)]) +
                 "': " + error->reason);
        return 2;
    }

    std::string recipeWhy;
    const std::optional<std::string> recipe = session.panel().RecipeText(recipeWhy);
    const std::string recipeText = recipe.value_or(std::string());
    if (cl->png) {
        if (!recipe) Complain("the recipe is left out of " + Named(*cl->png) + ": " + recipeWhy);
        const Bitmap& bitmap = session.mechanism().Draw2D.Image();
        const BgrRows pixels { bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride() };
        if (!io::WritePngFile(*cl->png, pixels, recipeText, why)) {
            Complain("cannot write the PNG file " + Named(*cl->png) + ": " + why);
            return 1;
        }
    }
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
    const struct {
        const std::optional<std::string>& file;
        VectorFormat format;
        const char* kind;
    } vectors[] = { { cl->svg, VectorFormat::Svg, "SVG" },
                    { cl->pdf, VectorFormat::Pdf, "PDF" },
                    { cl->hpgl, VectorFormat::Hpgl, "HPGL" },
                    { cl->gcode, VectorFormat::Gcode, "G-code" } };
    for (const auto& v : vectors) {
        if (!v.file) continue;
        const ExportResult written = io::WriteFigureFile(*v.file, *drawn, v.format, page, recipeText, recipeWhy);
        if (!written) {
            Complain(std::string("cannot write the ") + v.kind + " file " + Named(*v.file) + ": " + written.why);
            return 1;
        }
        if (!written.warning.empty()) Complain(Named(*v.file) + ": " + written.warning);
    }
    if (cl->plot.stats) {
        const std::string lines = StatisticsText(MeasurePlot(*drawn, page));
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    }
    if (const int failed = trace::WriteAnimations(cl->animation, recipe, recipeWhy, cl->maxFrames, showProgress)) return failed;
    if (cl->closing) out.Line(ClosingLine(FindClosingTurns(session.fields(), session.mechanism())));
    if (cl->recipe) {
        if (!recipe || !io::WriteRecipeFile(*cl->recipe, *recipe, why)) {
            Complain("cannot write the recipe file " + Named(*cl->recipe) + ": " + (recipe ? why : recipeWhy));
            return 1;
        }
    }
    return 0;
}
