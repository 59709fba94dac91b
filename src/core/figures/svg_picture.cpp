#include "core/figures/svg_picture.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/xml_text.h"
#include "core/recipe/recipe_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace rollograph {

namespace {

// Path data gets a line break every few points, so that no line of the file grows huge.
constexpr std::size_t kPointsPerLine = 8;
// Curves within a hundredth of a pixel of the true ellipse.
constexpr double kCurveTolerance = 0.01;

// "#rrggbb".
std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

// The page's side rounded down to a ten-thousandth of a millimetre: renderers size their image
// by rounding up, some in single precision (rsvg), and the plane's 500 pixels at 96 per inch,
// 132.291666... mm, must not come out as 501.
double SizeMm(double mm) { return std::floor(mm * 1e4 + 1e-6) / 1e4; }

class SvgStrokes final : public PathWriter {
public:
    explicit SvgStrokes(PictureSink& sink) : sink_(sink) { }

    // Decorates the paths from now on (the trace's); null for none.
    void SetDecoration(const SvgTraceDecoration* decoration) { decoration_ = decoration; }

    void Segment(std::size_t run, std::size_t point) override
    {
        run_ = run;
        point_ = point;
    }
    void StartPath(PixelPoint p) override
    {
        sink_ << "<path d=\"M ";
        Point(p);
        sink_ << " L";
        drawn_ = {};
        drawn_.last = p;
    }
    void PathPoint(PixelPoint p, std::size_t index) override
    {
        sink_ << (index % kPointsPerLine == 0 ? "\n" : " ");
        Point(p);
        sink_.Spill();
        if (drawn_.segments++ == 0) drawn_.first = point_;
        drawn_.length += std::hypot(p.x - drawn_.last.x, p.y - drawn_.last.y);
        drawn_.last = p;
    }
    void EndPath() override
    {
        sink_ << "\"";
        if (!decoration_) {
            sink_ << "/>\n";
            return;
        }
        attributes_.clear();
        children_.clear();
        decoration_->Decorate(run_, drawn_.first, point_, drawn_.length, attributes_, children_);
        sink_ << attributes_;
        if (children_.empty())
            sink_ << "/>\n";
        else
            sink_ << ">" << children_ << "</path>\n";
    }
    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        if (whole) {
            // The plane's scales differ only when the world window is not square: then an ellipse.
            sink_ << (arc.rx == arc.ry ? "<circle cx=\"" : "<ellipse cx=\"");
            sink_.Number(arc.centre.x) << "\" cy=\"";
            sink_.Number(arc.centre.y);
            if (arc.rx == arc.ry) {
                sink_ << "\" r=\"";
                sink_.Number(arc.rx) << "\"/>\n";
            } else {
                sink_ << "\" rx=\"";
                sink_.Number(arc.rx) << "\" ry=\"";
                sink_.Number(arc.ry) << "\"/>\n";
            }
        } else {
            const int pieces = BezierPieces(arc, kCurveTolerance);
            sink_ << "<path d=\"M ";
            Point(arc.At(arc.from));
            for (int i = 0; i < pieces; ++i) {
                const CubicBezier c = BezierPiece(arc, i, pieces);
                sink_ << (i % 2 == 0 ? "\nC " : " ");
                Point(c.c1);
                sink_ << " ";
                Point(c.c2);
                sink_ << " ";
                Point(c.p3);
                sink_.Spill();
            }
            sink_ << "\"/>\n";
        }
        sink_.Spill();
    }

private:
    void Point(PixelPoint p)
    {
        sink_.Number(p.x) << " ";
        sink_.Number(p.y);
    }

    PictureSink& sink_;
    const SvgTraceDecoration* decoration_ = nullptr;
    std::size_t run_ = 0, point_ = 0;  // the trace's segment being drawn
    // The path being written: its segments, the first of them, its length and its last point.
    struct {
        std::size_t segments = 0, first = 0;
        double length = 0;
        PixelPoint last;
    } drawn_;
    std::string attributes_, children_;
};

} // namespace

void WriteSvg(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup, std::string_view recipe,
              const SvgTraceDecoration* decoration)
{
    const PageLayout page = LayOutFigures(figures, setup);
    std::string recipeXml;
    AppendXmlEscaped(recipeXml, recipe);
    const LayerSet shown = setup.layers.value_or(kAllLayers);

    PictureSink sink(out);
    const double scale = page.mmPerPixel;
    const int W = page.planeWidth, H = page.planeHeight;
    sink << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"";
    sink.Decimal(SizeMm(page.pageWidthMm), 4) << "mm\" height=\"";
    sink.Decimal(SizeMm(page.pageHeightMm), 4) << "mm\" viewBox=\"0 0 ";
    sink.Decimal(SizeMm(page.pageWidthMm), 4) << " ";
    sink.Decimal(SizeMm(page.pageHeightMm), 4) << "\">\n<title>Rollograph figure</title>\n";
    if (!recipe.empty()) {
        sink << "<metadata><" << kRecipePrefix << ":" << kRecipeElement << " xmlns:" << kRecipePrefix << "=\""
             << kRecipeNamespace << "\">" << recipeXml << "</" << kRecipePrefix << ":" << kRecipeElement
             << "></metadata>\n";
    }
    const std::string box = "x=\"0\" y=\"0\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) + "\"";
    sink << "<defs><clipPath id=\"plane\"><rect " << box << "/></clipPath></defs>\n";

    // Each layer puts the plane's pixels on the page, whose user unit is the millimetre: with a
    // user unit of, say, 0.36 mm (a 180 mm figure), Inkscape 1.2's HP-GL output scales the
    // figure 1.36 times too large.
    const auto place = [&] {
        sink << " transform=\"matrix(";
        sink.Decimal(scale, 8) << " 0 0 ";
        sink.Decimal(scale, 8) << " ";
        sink.Decimal(page.figureLeftMm, 4) << " ";
        sink.Decimal(page.figureTopMm, 4) << ")\"";
    };

    SvgStrokes strokes(sink);
    for (int i = 0; i < kPictureLayerCount; ++i) {
        const auto layer = static_cast<PictureLayer>(i);
        sink << "<g id=\"" << LayerId(layer) << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << LayerLabel(layer)
             << "\"";
        place();
        if (!Contains(shown, layer)) sink << " style=\"display:none\"";
        if (layer == PictureLayer::Background) {
            sink << ">\n<rect " << box << " fill=\"#ffffff\"/>\n</g>\n";
            continue;
        }
        const FigureStyle& style = Style(static_cast<FigureKind>(i - 1));
        sink << " clip-path=\"url(#plane)\" fill=\"none\" stroke=\"" << Hex(style.colour) << "\" stroke-width=\"";
        if (layer == PictureLayer::Trace) {
            sink.Decimal(setup.penMm / scale, 4) << "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
        } else {
            sink << std::to_string(style.strokeWidth) << "\">\n";
        }
        strokes.SetDecoration(layer == PictureLayer::Trace ? decoration : nullptr);
        DrawLayer(figures, layer, strokes);
        sink << "</g>\n";
    }
    sink << "</svg>\n";
    sink.Flush();
}

} // namespace rollograph
