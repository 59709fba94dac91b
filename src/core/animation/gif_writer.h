#pragma once
// An animation as a GIF, written as the frames come: every frame exactly as given (each decoded
// frame equals its picture, pixel for pixel), looping forever, the comment first.
//
// - Palette: the first frame's colours (the most used first) and every colour that figures
//   drawn on it in the given inks can make (copy or inverting mode, white fills; the inks
//   first), when they fit in 255; a frame with a colour outside it carries a local table of
//   all colours seen so far. A frame that brings the count past 256 is refused.
// - Each frame after the first is the rectangle that changed since the one before, drawn over
//   it (disposal "do not dispose"). Its unchanged pixels are written as they are, or
//   transparent (the lowest index the frame's new colours leave free) except for the
//   stretches that carry on a new colour's run, whichever compresses smaller; a frame that
//   changes nothing is one transparent pixel.
// - Image data: LZW codes as narrow as the frame's highest index allows (core/animation/gif_lzw.h).
//   The file comes within 3 % of what gifsicle -O3 makes of the same frames (BENCHMARKS.md).
// - Delays are whole hundredths of a second: each frame's start and end are rounded to the
//   nearest hundredth (halves up) and it lasts the difference, so the rounding never adds up
//   and the whole lasts what the schedule says to within 5 ms. At the slider's pace every
//   delay is exact (20 ms ticks); frame rates up to 50 keep every delay at 2 hundredths or
//   more, which browsers play as written (they slow down 0 and 1).

#include "core/animation/animation_frames.h"
#include "core/animation/colour_palette.h"
#include "core/raster/plane.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

class GifWriter final : public FrameSink {
public:
    // Pictures are enlarged `scale` times (1 or 2), each pixel a square. `comment`: the comment
    // extension's text, none when empty. The stream's own failures stop the writer at its next
    // frame (AnimationError), and the stream keeps its state. Nothing is written before the
    // first frame, and no trailer without Finish().
    GifWriter(std::ostream& out, int scale, int64_t ticksPerSecond, std::string_view comment,
              std::span<const TColor> inks);
    ~GifWriter() override = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Every picture has the first one's size, at least 1 x 1. Throws AnimationError.
    void Frame(const AnimationFrame& frame) override;
    // Writes the trailer. Throws AnimationError.
    void Finish();

private:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void Open(const Bitmap& picture);
    Rect Changed(const Bitmap& picture) const;
    void PutFrame(const Bitmap& picture, Rect rect, bool keepUnchanged, int delay, int64_t index);
    [[noreturn]] void Fail(const std::string& what) const;
    // Writes what is gathered in bytes_ to the stream.
    void Put();

    std::ostream& out_;
    int scale_;
    int64_t ticksPerSecond_;
    std::string comment_;
    std::vector<uint32_t> inks_;
    bool open_ = false;  // the header is written

    ColourPalette palette_;
    int globalColours_ = 0;  // the first colours of the palette, those of the global table
    int globalTableSize_ = 0;
    Bitmap previous_;
    std::vector<uint16_t> indices_;
    std::vector<uint8_t> rows_;            // a frame's indices as written, enlarged
    std::string image_, candidate_, bytes_;  // a frame's image data, another way; the frame's bytes
};

} // namespace rollograph
