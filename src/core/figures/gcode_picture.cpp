/*
 * Turns the strokes that PlotPaths hands out into G-code text. WriteGcode lays out the page before
 * its first byte, then sends the header, an opening pen lift, the paths, the way back and the
 * footer through one PictureSink, which it flushes last. GcodePaths receives the strokes and
 * remembers the kind of its last move, so that a speed is written just where the kind changes.
 */
#include "core/figures/gcode_picture.h"

#include "core/figures/picture_formats.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/plot_paths.h"

#include <string>

namespace rollograph {

namespace {

class GcodePaths final : public GcodePathSink {
public:
    GcodePaths(PictureSink& sink, const GcodeProfile& profile) : sink_(sink), profile_(profile) { }

    void Layer(PictureLayer layer) override { sink_ << "; " << LayerLabel(layer) << "\n"; }
    void Start(PlotPoint p) override
    {
        Move(Kind::Travel, p);
        Lines(profile_.penDown);
    }
    void To(PlotPoint p) override
    {
        Move(Kind::Draw, p);
        sink_.Spill();
    }
    void End() override { Lines(profile_.penUp); }
    void Return() override { Move(Kind::Travel, { 0, 0 }); }
    void Lines(const std::vector<std::string>& lines) override
    {
        for (const std::string& line : lines) sink_ << line << "\n";
        // The pause comes once after the whole group, not after each line. A dwell of 0.25 in
        // milliseconds gives 0.25 * 1000, written "G4 P250".
        if (profile_.dwellSeconds > 0) {
            sink_ << "G4 P";
            if (profile_.dwellUnit == DwellUnit::Milliseconds) {
                sink_.Decimal(profile_.dwellSeconds * 1000, 0) << "\n";
            } else {
                sink_.Decimal(profile_.dwellSeconds, 3) << "\n";
            }
        }
    }

private:
    enum class Kind { None, Travel, Draw };

    void Move(Kind kind, PlotPoint p)
    {
        sink_ << (kind == Kind::Travel ? "G0 X" : "G1 X");
        sink_.Decimal(p.x, 3) << " Y";
        sink_.Decimal(p.y, 3);
        // A speed stays in force until another replaces it. The default pen-down line sets F600
        // between a travel and a draw, but the draw that follows is a change of kind and so writes
        // the feed again.
        if (kind != last_) {
            sink_ << " F";
            sink_.Decimal(kind == Kind::Travel ? profile_.travelMmPerMin : profile_.feedMmPerMin, 3);
            last_ = kind;
        }
        sink_ << "\n";
    }

    // Both are references, so the sink and the profile must outlive this object, including one
    // handed out by MakeGcodePathSink.
    PictureSink& sink_;
    const GcodeProfile& profile_;
    Kind last_ = Kind::None;
};

} // namespace

std::unique_ptr<GcodePathSink> MakeGcodePathSink(PictureSink& sink, const GcodeProfile& profile)
{
    return std::make_unique<GcodePaths>(sink, profile);
}

void WriteGcode(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup)
{
    const PageLayout page = LayOutFigures(figures, setup);
    PictureSink sink(out);
    sink << "; Rollograph figure, " << DescribePage(setup, page) << "\n";
    for (const std::string& line : setup.gcode.header) sink << line << "\n";
    GcodePaths paths(sink, setup.gcode);
    paths.Lines(setup.gcode.penUp);
    PlotPaths(figures, page, setup.layers.value_or(FileFormatOf(VectorFormat::Gcode).defaultLayers),
              SimplifyingToleranceMm(setup.toleranceMm, kGcodeGridMm), paths);
    paths.Return();
    for (const std::string& line : setup.gcode.footer) sink << line << "\n";
    sink.Flush();
}

} // namespace rollograph
