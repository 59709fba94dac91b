/*
 * Turns the figures of a plane into one SVG page measured in pixels, with a layer group for each
 * kind of figure. WriteSvg checks the size and escapes the recipe first, then sends everything
 * through one PictureSink in paint order: white page, course, the two wheels, trace. Circles and
 * Trace each open their group with OpenLayer and close it themselves. The stroke and fill sit on
 * the group, so the shapes inside carry only coordinates.
 */
#include "core/svg_picture.h"

#include "core/picture_text.h"
#include "core/xml_text.h"

#include <stdexcept>
#include <string>

namespace rollograph {

namespace {

// Path data gets a line break every few points, so that no line of the file grows huge.
constexpr std::size_t kPointsPerLine = 8;

void Point(PictureSink& sink, PixelPoint p)
{
    sink.Number(p.x) << " ";
    sink.Number(p.y);
}

// Leaves the group open: the caller writes the closing tag. The three texts go out unescaped, so
// they must hold no markup characters or quotes of their own.
void OpenLayer(PictureSink& sink, std::string_view id, std::string_view label, std::string_view style)
{
    sink << "<g id=\"" << id << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << label << "\" "
         << style << ">\n";
}

void Circles(PictureSink& sink, std::string_view id, std::string_view label, std::string_view colour,
             std::span<const PixelWheel> wheels, bool lines)
{
    // SVG fills shapes by default, so without the "none" each wheel would cover what was drawn
    // below it.
    OpenLayer(sink, id, label, "fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\"");
    for (const PixelWheel& w : wheels) {
        // The plane's scales differ only when the world window is not square: then an ellipse.
        if (w.rx == w.ry) {
            sink << "<circle cx=\"";
            sink.Number(w.centre.x) << "\" cy=\"";
            sink.Number(w.centre.y) << "\" r=\"";
            sink.Number(w.rx) << "\"/>\n";
        } else {
            sink << "<ellipse cx=\"";
            sink.Number(w.centre.x) << "\" cy=\"";
            sink.Number(w.centre.y) << "\" rx=\"";
            sink.Number(w.rx) << "\" ry=\"";
            sink.Number(w.ry) << "\"/>\n";
        }
        // Both lines share one path: the second M starts a new subpath, so no stroke joins the end
        // of the first line to the start of the second.
        if (lines) {
            sink << "<path d=\"M ";
            Point(sink, w.line1From);
            sink << " L ";
            Point(sink, w.line1To);
            sink << " M ";
            Point(sink, w.line2From);
            sink << " L ";
            Point(sink, w.line2To);
            sink << "\"/>\n";
        }
        sink.Spill();
    }
    sink << "</g>\n";
}

void Trace(PictureSink& sink, const PlaneFigures& figures)
{
    OpenLayer(sink, "trace", "Trace",
              "fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" stroke-linejoin=\"round\" "
              "stroke-linecap=\"round\"");
    for (std::size_t r = 0; r < figures.RunCount(); ++r) {
        // The first point is read unchecked, so a run must hold at least one.
        const std::span<const PixelPoint> run = figures.Run(r);
        sink << "<path d=\"M ";
        Point(sink, run[0]);
        sink << " L";
        for (std::size_t i = 1; i < run.size(); ++i) {
            // Breaks before points 8, 16 and so on; the first line holds point 0, written after
            // the M, and points 1 to 7.
            sink << (i % kPointsPerLine == 0 ? "\n" : " ");
            Point(sink, run[i]);
            sink.Spill();
        }
        sink << "\"/>\n";
    }
    sink << "</g>\n";
}

} // namespace

void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe)
{
    const int W = figures.Width(), H = figures.Height();
    // Thrown before the sink exists, so a refused plane leaves the output untouched.
    if (W <= 0 || H <= 0) throw std::invalid_argument("the plane has no pixels to make a page of");
    std::string recipeXml;
    // Escaped ahead of the first output too, because this throws on text XML cannot carry and
    // would otherwise leave half a page behind.
    AppendXmlEscaped(recipeXml, recipe);

    PictureSink sink(out);
    const std::string w = std::to_string(W), h = std::to_string(H);
    sink << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\""
         << w << "\" height=\"" << h << "\" viewBox=\"0 0 " << w << " " << h << "\">\n"
         << "<title>Rollograph figure</title>\n";
    if (!recipe.empty()) {
        sink << "<metadata><rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">" << recipeXml
             << "</rollograph:recipe></metadata>\n";
    }
    // Later elements paint over earlier ones, so the page must come first and the trace last to
    // stay on top.
    sink << "<rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h << "\" fill=\"#ffffff\"/>\n";
    Circles(sink, "course", "Course", "#ff0000", figures.Courses(), false);
    Circles(sink, "circle-1", "Circle 1", "#00c800", figures.Wheels1(), true);
    Circles(sink, "circle-2", "Circle 2", "#0000c8", figures.Wheels2(), true);
    Trace(sink, figures);
    sink << "</svg>\n";
    sink.Flush();
}

} // namespace rollograph
