#include "core/figures/svg_picture.h"

#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/mechanism/figure_format.h"

#include <cstdio>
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

// "#rrggbb".
std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

void OpenLayer(PictureSink& sink, FigureKind kind, std::string_view style)
{
    const FigureStyle& s = Style(kind);
    sink << "<g id=\"" << s.id << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << s.label
         << "\" fill=\"none\" stroke=\"" << Hex(s.colour) << "\" stroke-width=\""
         << std::to_string(s.strokeWidth) << "\"" << style << ">\n";
}

void Circles(PictureSink& sink, FigureKind kind, std::span<const PixelWheel> wheels, bool lines)
{
    OpenLayer(sink, kind, "");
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

void Trace(PictureSink& sink, const PlaneFigures& figures, const SvgTraceDecoration* decoration)
{
    OpenLayer(sink, FigureKind::Trace, " stroke-linejoin=\"round\" stroke-linecap=\"round\"");
    std::string attributes, children;
    for (std::size_t r = 0; r < figures.RunCount(); ++r) {
        const std::span<const PixelPoint> run = figures.Run(r);
        sink << "<path d=\"M ";
        Point(sink, run[0]);
        sink << " L";
        for (std::size_t i = 1; i < run.size(); ++i) {
            sink << (i % kPointsPerLine == 0 ? "\n" : " ");
            Point(sink, run[i]);
            sink.Spill();
        }
        sink << "\"";
        if (decoration) {
            attributes.clear();
            children.clear();
            decoration->Decorate(r, run, attributes, children);
            sink << attributes;
        }
        if (children.empty())
            sink << "/>\n";
        else
            sink << ">" << children << "</path>\n";
    }
    sink << "</g>\n";
}

} // namespace

void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe,
              const SvgTraceDecoration* decoration)
{
    const int W = figures.Width(), H = figures.Height();
    if (W <= 0 || H <= 0) throw std::invalid_argument("the plane has no pixels to make a page of");
    std::string recipeXml;
    AppendXmlEscaped(recipeXml, recipe);

    PictureSink sink(out);
    const std::string w = std::to_string(W), h = std::to_string(H);
    sink << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\""
         << w << "\" height=\"" << h << "\" viewBox=\"0 0 " << w << " " << h << "\">\n"
         << "<title>Rollograph figure</title>\n";
    if (!recipe.empty()) {
        sink << "<metadata><" << kRecipePrefix << ":" << kRecipeElement << " xmlns:" << kRecipePrefix << "=\""
             << kRecipeNamespace << "\">" << recipeXml << "</" << kRecipePrefix << ":" << kRecipeElement
             << "></metadata>\n";
    }
    sink << "<rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h << "\" fill=\"#ffffff\"/>\n";
    Circles(sink, FigureKind::Course, figures.Courses(), false);
    Circles(sink, FigureKind::Circle1, figures.Wheels1(), true);
    Circles(sink, FigureKind::Circle2, figures.Wheels2(), true);
    Trace(sink, figures, decoration);
    sink << "</svg>\n";
    sink.Flush();
}

void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe)
{
    WriteSvg(out, figures, recipe, nullptr);
}

} // namespace rollograph
