// One call for every animation format: check, count, plan, then draw and encode.

#include "core/animation/animation_export.h"

#include "core/animation/animated_svg.h"
#include "core/animation/gif_writer.h"
#include "core/animation/video_writer.h"
#include "core/figures/plane_figures.h"
#include "core/mechanism/figure_format.h"
#include "core/recipe/recipe.h"

#include <array>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace rollograph {

namespace {

// Hands frames on, and tells the progress after each: encoding a frame takes far longer than
// replaying one, so a Cancel is heard between any two.
class Reporting final : public FrameSink {
public:
    Reporting(FrameSink& sink, const Session& session, ReplayProgress* progress)
        : sink_(sink), session_(session), progress_(progress)
    {
    }
    void Frame(const AnimationFrame& frame) override
    {
        sink_.Frame(frame);
        if (progress_) progress_->Frames(session_.Frames());
    }

private:
    FrameSink& sink_;
    const Session& session_;
    ReplayProgress* progress_;
};

// Replays the recipe with pixels and hands the frames `schedule` shows to `sink`.
void Draw(const Recipe& recipe, const Schedule& schedule, FrameSink& sink, ReplayProgress* progress)
{
    Session session;
    Reporting reporting(sink, session, progress);
    FrameTap tap(schedule, reporting);
    session.SetFrameObserver(&tap);
    session.SetProgress(progress);
    std::string why;
    if (!RunRecipe(session, recipe, why)) throw std::logic_error("the recipe ran once and then failed: " + why);
    tap.Finish(session);
}

std::array<TColor, kFigureKindCount> Inks()
{
    std::array<TColor, kFigureKindCount> inks;
    for (std::size_t i = 0; i < inks.size(); ++i) inks[i] = kFigureStyles[i].colour;
    return inks;
}

bool SaveSvg(const Recipe& recipe, std::string_view recipeText, const TimingOptions& timing, SeekableFile& file,
             std::string& why, ReplayProgress* progress)
{
    // One replay without pixels: the figures and the frames that drew the trace are all it needs.
    Session session;
    Mechanism& mechanism = session.mechanism();
    mechanism.Draw2D.SetRasterising(false);
    PlaneFigures figures(mechanism.Draw2D);
    FrameTap tap;
    TraceTimes times(figures, tap);
    mechanism.SetDrawingObserver(&times);
    session.SetFrameObserver(&tap);
    session.SetProgress(progress);
    if (!RunRecipe(session, recipe, why)) return false;
    tap.Finish(session);
    if (tap.AnimationFrames() == 0) {
        why = kNoAnimationFrames;
        return false;
    }
    AppendingBuffer buffer(file);
    std::ostream out(&buffer);
    try {
        WriteAnimatedSvg(out, figures, times.Runs(), PlanSchedule(tap.Runs(), timing), recipeText);
    } catch (const std::invalid_argument& e) {
        why = e.what();
        return false;
    }
    if (!out.flush()) {
        why = "the SVG could not be written: the file cannot be written";
        return false;
    }
    // The last moment to cancel: the file is complete.
    if (progress) progress->Frames(tap.AnimationFrames());
    return true;
}

} // namespace

std::optional<AnimationFormat> AnimationFormatForName(std::string_view fileName)
{
    const AnimationFileFormat* row = AnimationFileFormatForName(fileName);
    if (!row) return std::nullopt;
    return row->format;
}

std::string AnimationExtension(AnimationFormat format) { return "." + std::string(FileFormatOf(format).extension); }

bool SaveAnimation(std::string_view recipeText, AnimationFormat format, const AnimationOptions& options,
                   SeekableFile& out, std::string& why, ReplayProgress* progress)
{
    if (options.scale != 1 && options.scale != 2) {
        why = "the scale must be 1 or 2";
        return false;
    }
    if (const std::optional<std::string> fault = CheckTimingOptions(options.timing)) {
        why = *fault;
        return false;
    }
    const std::optional<Recipe> recipe = ReadRecipe(recipeText, why);
    if (!recipe) return false;
    if (format == AnimationFormat::Svg) {
        if (!SaveSvg(*recipe, recipeText, options.timing, out, why, progress)) return false;
        why.clear();
        return true;
    }

    // Counting without pixels: the frames' number and pace decide which are shown, and a recipe
    // without any is refused before a byte is written.
    FrameTap counter;
    {
        Session session;
        session.mechanism().Draw2D.SetRasterising(false);
        session.SetFrameObserver(&counter);
        session.SetProgress(progress);
        if (!RunRecipe(session, *recipe, why)) return false;
        counter.Finish(session);
    }
    if (counter.AnimationFrames() == 0) {
        why = kNoAnimationFrames;
        return false;
    }
    const Schedule schedule = PlanSchedule(counter.Runs(), options.timing);
    if (auto* counting = dynamic_cast<AnimationProgress*>(progress)) counting->Counted(counter.AnimationFrames());

    try {
        if (format == AnimationFormat::Gif) {
            const std::array<TColor, kFigureKindCount> inks = Inks();
            AppendingBuffer buffer(out);
            std::ostream stream(&buffer);
            GifWriter gif(stream, options.scale, schedule.ticksPerSecond, recipeText, inks);
            Draw(*recipe, schedule, gif, progress);
            gif.Finish();
            if (!stream.flush()) throw AnimationError("the GIF could not be written: the file cannot be written");
        } else {
            VideoWriter video(out, format == AnimationFormat::WebM ? VideoFormat::WebM : VideoFormat::Mp4,
                              options.scale, schedule.ticksPerSecond, recipeText);
            Draw(*recipe, schedule, video, progress);
            video.Finish();
        }
    } catch (const AnimationError& e) {
        why = e.what();
        return false;
    }
    // The last moment to cancel: the file is complete.
    if (progress) progress->Frames(counter.AnimationFrames());
    why.clear();
    return true;
}

} // namespace rollograph
