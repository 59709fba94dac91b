#include "tools/trace_run.h"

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
#include "tools/sheet_run.h"
#include "tools/trace_help.h"
#include "tools/trace_outputs.h"
#include "tools/trace_words.h"
#include "tools/messages.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace rollograph::trace {
namespace {

// What a step of the run leaves: nothing when the run goes on, else the exit status it ends with.
using Ending = std::optional<int>;

// The run's lines, on `out`, or on `err` while a file goes to standard output. The first failed
// write is kept, with the operating system's reason.
class Lines : public Output {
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

bool IsTerminal(std::FILE* stream)
{
    const int fd = ::fileno(stream);
    return fd >= 0 && ::isatty(fd) == 1;
}

// One line on `err`. Whatever in it came from outside (a file's name, its content, an argument)
// was quoted where it was put in (core/recipe/quote.h).
void ComplainOn(std::FILE* err, const std::string& what) { std::fprintf(err, "rollograph-trace: %s\n", what.c_str()); }

// The command line that could not be read: why, then the synopsis.
int RefuseUsage(const std::string& why, std::FILE* err)
{
    std::fprintf(err, "rollograph-trace: %s\n%.*s\n", why.c_str(), static_cast<int>(UsageLine().size()),
                 UsageLine().data());
    return kRefused;
}

// --help or --version.
int PrintAbout(const CommandLine& cl, std::FILE* out)
{
    const std::string_view text = cl.help ? HelpText() : VersionLine();
    std::fwrite(text.data(), 1, text.size(), out);
    if (cl.version) std::fputc('\n', out);
    return kDone;
}

// Replays the recipe held in `file` into `session`, without output, and makes it the
// recorder's starting point. On failure says why, nothing having been printed.
bool StartFrom(const std::string& file, Session& session, std::string& why)
{
    const std::optional<Recipe> recipe = file == "-" ? io::ReadFigureStandardInput(why) : io::ReadFigureFile(file, why);
    if (!recipe || !RunRecipe(session, *recipe, why)) return false;
    session.panel().RecordFrom(recipe->commands);
    return true;
}

// A command line read, from its targets checked to its last line printed.
class TraceRun {
public:
    TraceRun(const std::vector<std::string>& args, const CommandLine& cl, const TraceStreams& streams);
    TraceRun(const TraceRun&) = delete;
    TraceRun& operator=(const TraceRun&) = delete;

    int Run()
    {
        if (Ending end = CheckTargets()) return *end;
        if (Ending end = Replay()) return *end;
        if (Ending end = TakeRecipe()) return *end;
        if (Ending end = WriteOutputs()) return *end;
        if (Ending end = Commit()) return *end;
        return Report();
    }

private:
    Ending CheckTargets();
    Ending Replay();
    Ending TakeRecipe();
    Ending WriteOutputs();
    bool Write(const OutputTarget& target, std::string& why);
    Ending Commit();
    int Report();
    void Complain(const std::string& what) const { ComplainOn(streams_.err, what); }
    bool DrawsFigures() const { return !cl_.figures.empty() || cl_.plot.stats; }

    const std::vector<std::string>& args_;
    const CommandLine& cl_;
    const TraceStreams streams_;
    const std::vector<OutputTarget> targets_;
    PageSetup page_;
    OutputFiles files_;
    Session session_;
    // Progress goes to the terminal only where it does not mix with the frame lines, which go to
    // standard error while a file goes to standard output.
    const bool linesOnStandardError_;
    std::FILE* const progressOn_;
    RunProgress progress_;
    // Told of every figure from the start, so that a vector picture shows what stands on the
    // plane at the end, whatever the recipe it started from.
    PlaneFigures figures_;
    Lines lines_;
    std::optional<std::string> recipe_;
    std::string recipeWhy_;
    std::string recipeText_;
    std::unique_ptr<FigureReplay> replayed_;
    std::optional<Sheet> sheet_;  // the sheet --add-to-sheet adds to, as it was read
    // What the vector outputs and the statistics show: figures_, or replayed_'s after Undo or Redo.
    const PlaneFigures* drawn_;
};

TraceRun::TraceRun(const std::vector<std::string>& args, const CommandLine& cl, const TraceStreams& streams)
    : args_(args), cl_(cl), streams_(streams), targets_(OutputTargets(cl)), page_(cl.plot.page),
      linesOnStandardError_(!cl.toStandardOutput.empty()),
      progressOn_(IsTerminal(streams.err) && (cl.quiet || (!linesOnStandardError_ && !IsTerminal(streams.out)))
                      ? streams.err
                      : nullptr),
      progress_(cl.maxFrames, progressOn_), figures_(session_.mechanism().Draw2D),
      lines_(linesOnStandardError_ ? streams.err : streams.out), drawn_(&figures_)
{
}

// The profile is read and every output's target checked before anything runs, so that neither
// costs a replay.
Ending TraceRun::CheckTargets()
{
    std::string why;
    if (!RefuseSharedTargets(targets_, why)) {
        Complain(why);
        return kRefused;
    }
    if (cl_.gcodeProfile) {
        const std::optional<GcodeProfile> profile = io::ReadGcodeProfileFile(*cl_.gcodeProfile, why);
        if (!profile) {
            Complain(Format(_("cannot use the G-code profile %1: %2"), { Named(*cl_.gcodeProfile), why }));
            return kRefused;
        }
        page_.gcode = *profile;
    }
    if (cl_.addToSheet) {
        sheet_ = SheetToAddTo(*cl_.addToSheet, why);
        if (!sheet_) {
            Complain(why);
            return kRefused;
        }
    }
    // The statistics then describe the G-code's own run.
    page_.timedByProfile = cl_.gcodeProfile ||
                           std::any_of(cl_.figures.begin(), cl_.figures.end(),
                                       [](const auto& figure) { return FileFormatOf(figure.first).usesGcodeProfile; });
    if (!files_.Open(targets_, why)) {
        Complain(why);
        return kNotWritten;
    }
    return std::nullopt;
}

// The words, from the --from recipe on, with their lines.
Ending TraceRun::Replay()
{
    session_.SetProgress(&progress_, 1);
    if (DrawsFigures()) session_.mechanism().SetDrawingObserver(&figures_);
    std::optional<RunError> error;
    try {
        std::string why;
        if (cl_.from && !StartFrom(*cl_.from, session_, why)) {
            progress_.Done();
            Complain((*cl_.from == "-" ? std::string(_("standard input")) : Named(*cl_.from)) + ": " + why);
            return kRefused;
        }
        session_.SetOutput(&lines_, cl_.quiet);
        error = session_.Run(cl_.words);
    } catch (const FrameBudgetPassed& e) {
        std::fflush(streams_.out);
        progress_.Done();
        Complain(Format(_("%1, the budget that --max-frames sets: the run was stopped and no file was written"), { e.what() }));
        return kOverBudget;
    }
    const bool linesWritten = lines_.Flush();
    progress_.Done();
    if (!linesWritten) {
        Complain(Format(_("cannot write the run's lines: %1"), { io::OsReason(lines_.Error()) }));
        return kNotWritten;
    }
    if (error) {
        const int position = cl_.positions[error->index];
        Complain(Format(_("argument %1 '%2': %3"),
                        { std::to_string(position), Quote(args_[static_cast<std::size_t>(position - 1)]), error->reason }));
        return kRefused;
    }
    return std::nullopt;
}

// The recipe of what the words left, and the figures the vector outputs draw.
Ending TraceRun::TakeRecipe()
{
    recipe_ = session_.panel().RecipeText(recipeWhy_);
    recipeText_ = recipe_.value_or(std::string());
    if (cl_.png && !recipe_) Complain(Format(_("the recipe is left out of %1: %2"), { Named(*cl_.png), recipeWhy_ }));
    // Undo and Redo take over a state replayed out of sight of the figures watched, so after
    // either the vector pictures come from the recipe, replayed as the program's saves do.
    const auto undoes = [](const Word& w) { return w.kind == Word::Kind::Undo || w.kind == Word::Kind::Redo; };
    if (!DrawsFigures() || std::none_of(cl_.words.begin(), cl_.words.end(), undoes)) return std::nullopt;
    std::string why;
    if (recipe_) replayed_ = ReplayFigure(recipeText_, why);
    if (!replayed_) {
        Complain(Format(_("cannot draw the figure again after Undo or Redo: %1; no vector picture or statistics were written"),
                        { recipe_ ? why : recipeWhy_ }));
        return kNotWritten;
    }
    drawn_ = &replayed_->figures;
    return std::nullopt;
}

// Each output into its temporary file; standard output's last, as it cannot be taken back.
Ending TraceRun::WriteOutputs()
{
    for (const bool toStandardOutput : { false, true }) {
        for (const OutputTarget& target : targets_) {
            if ((target.file == "-") != toStandardOutput) continue;
            std::string why;
            if (!Write(target, why)) {
                Complain(CannotWrite(target) + ": " + why);
                return kNotWritten;
            }
        }
    }
    return std::nullopt;
}

bool TraceRun::Write(const OutputTarget& target, std::string& why)
{
    const io::Destination to = files_.To(target);
    if (target.vector) {
        const ExportResult written = io::WriteFigureFile(to, *drawn_, *target.vector, page_, recipeText_, recipeWhy_);
        if (!written.warning.empty()) Complain(Named(target.file) + ": " + written.warning);
        why = written.why;
        return written.written;
    }
    if (target.animation) {
        return WriteAnimation(*to.open, *target.animation, cl_.animation, recipe_, recipeWhy_, cl_.maxFrames,
                              progressOn_, why);
    }
    if (target.option == "--add-to-sheet") {
        if (recipe_) return WriteSheetWithFigure(to, *sheet_, *recipe_, cl_.sheetItem, why);
        why = recipeWhy_;
        return false;
    }
    if (target.option == "--recipe") {
        if (recipe_) return io::WriteRecipeFile(to, *recipe_, why);
        why = recipeWhy_;
        return false;
    }
    const Bitmap& bitmap = session_.mechanism().Draw2D.Image();
    const BgrRows pixels { bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride() };
    return io::WritePngFile(to, pixels, recipeText_, why);
}

// The files take their names together.
Ending TraceRun::Commit()
{
    std::string why;
    if (files_.Commit(why)) return std::nullopt;
    Complain(why);
    return kNotWritten;
}

// The lines that follow the words: the statistics and the closing.
int TraceRun::Report()
{
    if (cl_.plot.stats) {
        const std::string text = StatisticsText(MeasurePlot(*drawn_, page_));
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            lines_.Line(std::string_view(text).substr(at, end - at));
            at = end + 1;
        }
    }
    if (cl_.closing) lines_.Line(ClosingLine(FindClosingTurns(session_.fields(), session_.mechanism())));
    if (!lines_.Flush()) {
        Complain(Format(_("cannot write the run's lines: %1"), { io::OsReason(lines_.Error()) }));
        return kNotWritten;
    }
    return kDone;
}

int Trace(const std::vector<std::string>& args, const TraceStreams& streams)
{
    const std::vector<std::string_view> words(args.begin(), args.end());
    std::string why;
    const std::optional<CommandLine> cl = ParseCommandLine(words, why);
    if (!cl) return RefuseUsage(why, streams.err);
    if (cl->help || cl->version) return PrintAbout(*cl, streams.out);
    if (cl->sheet) return RunSheet(*cl, streams);
    return TraceRun(args, *cl, streams).Run();
}

} // namespace

int RunTrace(const std::vector<std::string>& args, const TraceStreams& streams)
{
    const int status = Trace(args, streams);
    // As the process's end would; a failed write was told where it mattered.
    std::fflush(streams.out);
    std::fflush(streams.err);
    return status;
}

} // namespace rollograph::trace
