#include "core/sheet/sheet_plotter.h"

#include "core/figures/gcode_picture.h"
#include "core/figures/hpgl_picture.h"
#include "core/figures/picture_text.h"
#include "core/figures/plot_paths.h"
#include "core/figures/theta_rho_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {

namespace {

// Checks what a writer is given before a byte is written.
void Check(const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options)
{
    if (figures.size() != sheet.items.size())
        throw std::invalid_argument("the sheet's figures do not match its items");
    if (!(options.toleranceMm >= 0 && options.toleranceMm <= 10))
        throw std::invalid_argument("the tolerance is not between 0 and 10 mm");
}

// The plans of the visible items, simplified within `toleranceMm` once rounded to a grid
// `gridMm` wide.
std::vector<PenPlan> Plans(const Sheet& sheet, SheetFigures figures, double toleranceMm, double gridMm)
{
    return PlanPens(sheet, figures, SimplifyingToleranceMm(toleranceMm, gridMm));
}

// Every stroke of `plan` into `paths`, turned into the plotters' frame, y up from the page's
// foot.
void Draw(const PenPlan& plan, double pageHeightMm, PlotPathSink& paths)
{
    const auto up = [&](PlotPoint p) { return PlotPoint { p.x, pageHeightMm - p.y }; };
    for (const std::vector<PlotPoint>& stroke : plan.strokes) {
        if (stroke.size() < 2) continue;
        paths.Start(up(stroke.front()));
        for (std::size_t i = 1; i < stroke.size(); ++i) paths.To(up(stroke[i]));
        paths.End();
    }
}

// "210 x 297 mm, 3 pens".
std::string PageLine(const Sheet& sheet, std::size_t pens)
{
    return DecimalText(sheet.page.WidthMm(), 2) + " x " + DecimalText(sheet.page.HeightMm(), 2) + " mm, " +
           std::to_string(pens) + (pens == 1 ? " pen" : " pens");
}

// LinuxCNC reads '#' as a parameter reference even where a comment follows, and grbl refuses
// it: a colour's hex digits go without it.
std::string WithoutHash(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
    return text;
}

} // namespace

void WriteSheetHpgl(std::ostream& out, const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options)
{
    Check(sheet, figures, options);
    const std::vector<PenPlan> plans = Plans(sheet, figures, options.toleranceMm, 1.0 / kPlotterUnitsPerMm);
    PictureSink sink(out);
    sink << "IN;\n";
    const std::unique_ptr<PlotPathSink> paths = HpglPathSink(sink);
    for (const PenPlan& plan : plans) {
        sink << "SP" << std::to_string(plan.number) << ";\n";
        Draw(plan, sheet.page.HeightMm(), *paths);
    }
    sink << "PU;\nSP0;\n";
    sink.Flush();
}

void WriteSheetGcode(std::ostream& out, const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options)
{
    Check(sheet, figures, options);
    const std::vector<PenPlan> plans = Plans(sheet, figures, options.toleranceMm, kGcodeGridMm);
    const GcodeProfile& profile = options.gcode;
    PictureSink sink(out);
    sink << "; Rollograph sheet, " << PageLine(sheet, plans.size()) << "\n; " << kPlotColourNote << "\n";
    for (const std::string& line : profile.header) sink << line << "\n";
    const std::unique_ptr<GcodePathSink> paths = MakeGcodePathSink(sink, profile);
    paths->Lines(profile.penUp);
    for (const PenPlan& plan : plans) {
        sink << "; pen " << std::to_string(plan.number) << ": " << WithoutHash(plan.pen.Label()) << "\n";
        if (&plan != &plans.front())
            for (const std::string& line : profile.penChange) sink << line << "\n";
        Draw(plan, sheet.page.HeightMm(), *paths);
    }
    paths->Return();
    for (const std::string& line : profile.footer) sink << line << "\n";
    sink.Flush();
}

void WriteSheetThetaRho(std::ostream& out, const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options)
{
    Check(sheet, figures, options);
    const std::vector<Pen> pens = SheetPens(sheet);
    if (options.pen < 1 || static_cast<std::size_t>(options.pen) > pens.size())
        throw std::invalid_argument("the sheet has no pen " + std::to_string(options.pen));
    const Pen& pen = pens[static_cast<std::size_t>(options.pen) - 1];
    const double width = sheet.page.WidthMm(), height = sheet.page.HeightMm();
    const double radiusMm = std::min(width, height) / 2;
    // As the figure's pattern: half the tolerance for simplifying, less what rounding theta and
    // rho (each to a unit of the radius) adds, the other half for the table's spirals.
    const double half = options.toleranceMm / 2;
    const std::vector<PenPlan> plans = Plans(sheet, figures, half, radiusMm * std::pow(10.0, -kThetaRhoDecimals));
    const auto plan = std::find_if(plans.begin(), plans.end(), [&](const PenPlan& p) { return p.pen == pen; });

    PictureSink sink(out);
    sink << "# Theta-Rho pattern for a sand table, drawn by Rollograph: pen " << std::to_string(options.pen) << " of "
         << std::to_string(pens.size()) << ", " << WithoutHash(pen.Label()) << "\n# " << kPlotColourNote
         << "\n# one \"theta rho\" a line: theta in radians, continuous across turns; rho 0 at the\n"
            "# centre of the page, 1 at the circle of radius ";
    sink.Decimal(radiusMm, 2) << " mm on it, the table's edge\n";
    sink << "# Rollograph sheet, " << PageLine(sheet, pens.size()) << "\n";
    if (plan != plans.end()) {
        const std::unique_ptr<PlotPathSink> paths =
            ThetaRhoPathSink(sink, { width / 2, height / 2 }, radiusMm, std::max(half, kMinChordToleranceMm));
        Draw(*plan, height, *paths);
    }
    sink.Flush();
}

} // namespace rollograph
