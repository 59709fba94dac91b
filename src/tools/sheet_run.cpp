/*
 * Runs a command line that has --sheet, and adds a figure to a sheet file for --add-to-sheet.
 * SheetRun::Run goes through fixed stages: read the sheet and any G-code profile, list the
 * targets, open them, replay the recipes, write, commit, report. Each stage leaves its result in a
 * member that later ones read, so the order cannot be changed freely. Failures go through Fail,
 * which prints the reason and gives the exit status. SheetToAddTo and WriteSheetWithFigure are the
 * two halves of --add-to-sheet, reading the sheet and writing it back with one more item.
 */
#include "tools/sheet_run.h"

#include "io/file_read.h"
#include "io/gcode_profile_file.h"
#include "io/os_error.h"
#include "core/figures/plain_number.h"
#include "core/figures/plot_statistics.h"
#include "core/figures/picture_text.h"
#include "core/recipe/frame_budget.h"
#include "core/recipe/quote.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_formats.h"
#include "core/sheet/sheet_picture_file.h"
#include "tools/trace_options.h"
#include "tools/trace_outputs.h"
#include "tools/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace rollograph::trace {
namespace {

// The sheet in the file at `path`: a sheet file's text, or, where `pictures`, a PNG picture of
// a sheet as well.
std::optional<Sheet> ReadSheetFile(const std::string& path, bool pictures, std::string& why)
{
    // A picture is allowed its own, separate size limit, because it carries an image besides the
    // sheet.
    const std::optional<std::string> bytes =
        io::ReadRegularFile(path, pictures ? kMaxSheetPictureBytes : kMaxSheetFileBytes, why);
    std::optional<Sheet> sheet;
    if (bytes) sheet = pictures ? ReadSheetBytes(*bytes, why) : ReadSheet(*bytes, why);
    // `why` holds the cause from whichever step failed, reading or parsing, and is wrapped in a
    // message that names the file.
    if (!sheet) why = Format(_("cannot read the sheet %1: %2"), { Named(path), why });
    return sheet;
}

// "1234.5 mm".
std::string Mm(double mm) { return DecimalText(mm, 1) + " mm"; }

std::string PenLine(const PenStatistics& s)
{
    return "ink " + Mm(s.inkMm) + ", pen-up travel " + Mm(s.travelMm) + ", pen-downs " + std::to_string(s.penDowns) +
           ", plotting time " + DurationText(s.seconds);
}

// A sheet, its items replayed, its outputs written all or none.
class SheetRun {
public:
    // The command line is kept by reference and must outlive this object; the streams are copied.
    SheetRun(const CommandLine& cl, const TraceStreams& streams)
        : cl_(cl), streams_(streams), lines_(cl.toStandardOutput.empty() ? streams.out : streams.err)
    {
    }

    int Run()
    {
        // The first failure ends the run. Nothing takes its final name before Commit, the last
        // step that touches the files.
        std::string why;
        std::optional<Sheet> sheet = ReadSheetFile(*cl_.sheet, true, why);
        if (!sheet) return Fail(kRefused, why);
        sheet_ = std::move(*sheet);
        options_.toleranceMm = cl_.plot.page.toleranceMm;
        options_.dpi = cl_.sheetItem.dpi;
        if (cl_.gcodeProfile) {
            const std::optional<GcodeProfile> profile = io::ReadGcodeProfileFile(*cl_.gcodeProfile, why);
            if (!profile)
                return Fail(kRefused, Format(_("cannot use the G-code profile %1: %2"), { Named(*cl_.gcodeProfile), why }));
            options_.gcode = *profile;
        }
        // Needs sheet_ filled in, since a per-pen format has as many targets as the sheet has
        // pens.
        MakeTargets();
        if (!RefuseSharedTargets(bases_, why)) return Fail(kRefused, why);
        // Opened before the replay, so that a target that cannot be written is reported before the
        // long work starts.
        if (!files_.Open(bases_, why)) return Fail(kNotWritten, why);
        if (const std::optional<int> end = Replay()) return *end;
        // Two passes, files first and then standard output. What has gone to a pipe cannot be
        // taken back, so a file that fails to write ends the run before anything is sent there.
        for (const bool toStandardOutput : { false, true }) {
            for (const Target& target : targets_) {
                if ((target.file == "-") != toStandardOutput) continue;
                if (!Write(target, why)) return Fail(kNotWritten, CannotWrite(target) + ": " + why);
            }
        }
        // Reached only when every target has been written.
        if (!files_.Commit(why)) return Fail(kNotWritten, why);
        return Report();
    }

private:
    // Adds to the output's common part which format writes it and for which pen, counted from 1.
    struct Target : OutputTarget {
        const SheetFileFormat* format = nullptr;
        int pen = 1;
    };

    int Fail(int status, const std::string& why) const
    {
        std::fprintf(streams_.err, "rollograph-trace: %s\n", why.c_str());
        return status;
    }

    // Every output given, a per-pen format's once for each pen.
    void MakeTargets()
    {
        const std::vector<Pen> pens = SheetPens(sheet_);
        for (const SheetFileFormat& format : SheetFileFormats()) {
            const std::string* file = SheetOutputFile(cl_, format);
            if (!file) continue;
            const PictureFileFormat& picture = format.Picture();
            // Copies the format's row into a target; called once for an output with a single file,
            // and once per pen otherwise.
            const auto add = [&](std::string name, int pen) {
                Target target;
                target.option = picture.option;
                target.kind = picture.kind;
                target.file = std::move(name);
                target.vector = format.vector;
                target.format = &format;
                target.pen = pen;
                targets_.push_back(std::move(target));
            };
            if (!format.perPen) {
                add(*file, 1);
                continue;
            }
            // Pens are numbered from 1 while `pens` is indexed from 0: with three pens the targets
            // are for pens 1, 2 and 3, from pens[0] to pens[2].
            for (std::size_t n = 1; n <= pens.size(); ++n)
                add(PerPenFileName(*file, format, static_cast<int>(n), pens[n - 1]), static_cast<int>(n));
        }
        // Copies only the OutputTarget part of each Target, which is all that the checks and the
        // opening need.
        bases_.assign(targets_.begin(), targets_.end());
    }

    // Each visible item's recipe, once for all the items holding it, within the budget.
    std::optional<int> Replay()
    {
        // --max-frames can lower the sheet's own limit but not raise it.
        const int64_t budget = std::min<int64_t>(cl_.maxFrames, kMaxSheetFrames);
        int64_t used = 0;
        // The keys are views of the recipes in sheet_, so the items must not change while this map
        // is in use.
        std::map<std::string_view, std::shared_ptr<const ItemFigure>> replayed;
        // One slot per item, hidden ones included and left null, so that an index means the same
        // item in figures_ and in sheet_.items.
        figures_.resize(sheet_.items.size());
        for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
            const SheetItem& item = sheet_.items[i];
            if (!item.visible) continue;
            // A recipe seen for the first time makes an empty entry here. References into a
            // std::map survive later insertions.
            std::shared_ptr<const ItemFigure>& figure = replayed[item.recipe];
            if (!figure) {
                std::string why;
                // The replay gets only what is left. With a budget of 1000 and a first recipe of
                // 600 frames, the second may draw 400; a third item with the first one's recipe is
                // not replayed and costs nothing.
                figure = ReplayItem(item.recipe, why, budget - used);
                if (!figure) {
                    const std::string at = Format(_("%1, item %2 '%3': "), { Named(*cl_.sheet), std::to_string(i + 1), Quote(item.name) });
                    // The message is the only sign of why the replay failed, so it is compared
                    // with the one for a passed budget. Both must be made from the same number,
                    // budget - used, which is why `used` is not changed in between.
                    if (why != FrameBudgetPassed(budget - used).what()) return Fail(kRefused, at + why);
                    return Fail(kOverBudget,
                                at + Format(_("the items would draw more than %1 animation frames in all, the budget that "
                                              "--max-frames sets (at most %2 for a sheet): the run was stopped and no file "
                                              "was written"),
                                            { std::to_string(budget), std::to_string(kMaxSheetFrames) }));
                }
                used += figure->frames;
            }
            figures_[i] = figure;
        }
        return std::nullopt;
    }

    bool Write(const Target& target, std::string& why)
    {
        // A copy for each target, because the pen number differs between them.
        SheetOutputOptions options = options_;
        options.pen = target.pen;
        return io::WriteStream(files_.To(target), [&](std::ostream& out, std::string& reason) {
            // A writer refuses a sheet it cannot lay out or plot by throwing invalid_argument; its
            // text becomes the reason. Other exceptions are not caught here.
            try {
                target.format->write(out, sheet_, figures_, options);
            } catch (const std::invalid_argument& e) {
                reason = e.what();
                return false;
            }
            return true;
        }, why);
    }

    // The statistics, when asked for.
    int Report()
    {
        if (!cl_.plot.stats) return kDone;
        const double speed = cl_.plot.page.speedMmPerS;
        const SheetStatistics stats = MeasureSheet(sheet_, figures_, cl_.plot.page.toleranceMm, speed);
        const std::vector<Pen> pens = SheetPens(sheet_);
        std::string text;
        // Figures and labels are matched by index; a row without a matching pen is printed without
        // a label.
        for (std::size_t i = 0; i < stats.pens.size(); ++i) {
            text += "pen " + std::to_string(i + 1) + (i < pens.size() ? " " + pens[i].Label() : std::string()) + ": " +
                    PenLine(stats.pens[i]) + "\n";
        }
        text += "in all: " + PenLine(stats.total) + " at " + DecimalText(speed, 1) + " mm/s\n";
        // With 800 mm in the items' order and 600 mm as plotted, this is 200 mm, shown as 25%.
        const double saved = stats.documentTravelMm - stats.total.travelMm;
        text += "pen-up travel in the items' order: " + Mm(stats.documentTravelMm) + ", ordering saves " + Mm(saved);
        // No percentage when there is no travel to divide by.
        if (stats.documentTravelMm > 0) text += " (" + DecimalText(100 * saved / stats.documentTravelMm, 0) + "%)";
        text += "\n";
        // Cleared so that an older error is not given as the reason; EIO stands in when the failed
        // call sets none. The flush is tested too, since a full disk may show only when the buffer
        // is written out.
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), lines_) != text.size() || std::fflush(lines_) != 0) {
            return Fail(kNotWritten, Format(_("cannot write the run's lines: %1"), { io::OsReason(errno != 0 ? errno : EIO) }));
        }
        return kDone;
    }

    const CommandLine& cl_;
    const TraceStreams streams_;
    // Keeps the statistics out of an output that is itself being sent to standard output.
    std::FILE* const lines_;  // standard error while an output goes to standard output
    Sheet sheet_;
    SheetOutputOptions options_;
    std::vector<Target> targets_;
    std::vector<OutputTarget> bases_;  // the same, as the output files know them
    OutputFiles files_;
    // Items with the same recipe share one figure.
    std::vector<std::shared_ptr<const ItemFigure>> figures_;
};

} // namespace

int RunSheet(const CommandLine& cl, const TraceStreams& streams) { return SheetRun(cl, streams).Run(); }

std::optional<Sheet> SheetToAddTo(const std::string& path, std::string& why)
{
    std::error_code ec;
    // The link itself is looked at, not what it points to: a link to nothing counts as present and
    // goes to the reader, rather than starting a new sheet. So does a path whose status cannot be
    // told, since only not_found gives a new one.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return Sheet { };
    // The sheet is written back as a sheet file: a picture of one would be overwritten.
    return ReadSheetFile(path, false, why);
}

// Takes the sheet by value, so the caller's copy stays without the new item.
bool WriteSheetWithFigure(const io::Destination& to, Sheet sheet, const std::string& recipe, const SheetOptions& item,
                          std::string& why)
{
    SheetItem added = item.item;
    added.recipe = recipe;
    // Counted before the item is added: on a sheet of two items the new one is "Figure 3".
    added.name = "Figure " + std::to_string(sheet.items.size() + 1);
    if (!item.placed) {
        // On an upright A4 page, 210 x 297 mm, this is 105, 148.5.
        added.xMm = sheet.page.WidthMm() / 2;
        added.yMm = sheet.page.HeightMm() / 2;
    }
    sheet.items.push_back(std::move(added));
    // Checked with the item in place and before anything is written, so a sheet that breaks its
    // limits never reaches the destination.
    if (!CheckSheet(sheet, why)) return false;
    const std::string text = WriteSheet(sheet);
    return io::WriteStream(to, [&](std::ostream& out, std::string&) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return true;
    }, why);
}

} // namespace rollograph::trace
