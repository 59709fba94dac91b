#pragma once
// The drawing plane's model: its 24-bit bitmap and canvas, the mapping from world coordinates
// (doubles, y up) to pixels (32-bit, y down, (0, 0) the top-left pixel), the drawing primitives
// and the values the commands keep on the plane. The window that shows it lives in the shell.
//
// Arithmetic follows core/numbers/fp.h: each failure throws FpError and leaves stored whatever was
// stored before it.

#include "core/raster/bitmap.h"
#include "core/raster/canvas.h"
#include "core/raster/transforms.h"

#include <cstdint>
#include <functional>

namespace rollograph {

// A colour triple, red, green, blue; on the canvas R + 256 G + 65536 B.
struct TColor {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TColor&) const = default;
};

// Everything a plane holds that the picture and later drawing depend on, compared and copied
// whole: the bitmap, the canvas's pen, the mapping and the values the commands keep on it.
struct PlaneState {
    Bitmap Picture;
    PenSettings PenState;
    double ScaleX = 0, ScaleY = 0, OffsetX = 0, OffsetY = 0;
    // The world window as last read from the panel: left, right, bottom, top.
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    double Turns = 0;
    TColor CurColor;

    bool operator==(const PlaneState&) const = default;
};

class Plane : public PlaneState {
public:
    Plane() = default;
    // A copy holds the same state (compared by PlaneState's ==); its canvas draws on its own
    // bitmap, and it has no repaint request.
    Plane(const Plane& other) : PlaneState(other) { }
    // Takes over the state of `other` and asks for a repaint of the whole picture. The repaint
    // request, the rasterising switch and Motion stay this plane's own.
    Plane& operator=(const Plane& other);

    // Sizes the bitmap to W x H (width first, then height; new pixels white).
    void SetPlaneSize(int W, int H);

    // ScaleX := W / (x2 - x1); ScaleY := H / (y2 - y1); OffsetX := -x1 ScaleX;
    // OffsetY := y2 ScaleY; W and H the bitmap's size. Stops at the first failing step.
    void SetWindow(double x1, double x2, double y1, double y2);
    // Nearest pixel column of ScaleX x + OffsetX, ties to even, formed in extended precision.
    int32_t ScreenX(double x) const;
    // Nearest pixel row of OffsetY - ScaleY y, likewise.
    int32_t ScreenY(double y) const;

    // Every pixel := (R, G, B), written through the rows; asks for no repaint by itself (the
    // next figure's repaint includes it).
    void FillPlane(uint8_t R, uint8_t G, uint8_t B);
    // The segment P to Q with the current pen in colour (R, G, B).
    void Line(TPoint3 P, TPoint3 Q, uint8_t R, uint8_t G, uint8_t B);
    // The circle of world radius r about S: outline with the pen, inside with the white brush.
    void Circle(TPoint3 S, double r, uint8_t R, uint8_t G, uint8_t B);

    // Off: Line and Circle map their points and fail exactly as they do when on, and set the
    // pen's colour, but leave the bitmap and the canvas's position alone, for replaying a
    // figure only to learn its geometry. On by default; a copy leaves it as it is.
    void SetRasterising(bool on) { rasterising_ = on; }
    bool Rasterising() const { return rasterising_; }

    Bitmap& Image() { return Picture; }
    const Bitmap& Image() const { return Picture; }
    Canvas& Pen() { return canvas_; }
    const Canvas& Pen() const { return canvas_; }

    // Called after every figure with what changed since the last call (FillPlane's included),
    // in a few rectangles that follow the figure: a not-xor circle's rim, a line's slope. The
    // shell turns it into a repaint request. Without a request nothing is gathered.
    void SetRepaintRequest(std::function<void(const ChangedRects&)> request);

    // The motion of the current rolling step, written by RollMotion and read by the transforms
    // after it: scratch of one frame, not part of the state.
    TMatrix3 Motion;

private:
    void RequestRepaint();

    Canvas canvas_ { Picture, PenState };
    Rect unannounced_;
    ChangedRects changed_;
    std::function<void(const ChangedRects&)> repaint_;
    bool rasterising_ = true;
};

} // namespace rollograph
