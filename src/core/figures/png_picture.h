#pragma once
// The plane's picture as a PNG file: 8-bit RGB, the pixels exactly, and the recipe in a
// compressed international text chunk (iTXt) keyed kRecipeKeyword, so that every byte of it
// (line ends and runs of blanks included) reads back as written.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>

namespace rollograph {

// Rows of pixels as the plane's bitmap holds them: blue, green, red per pixel, row 0 at the
// top, rows `stride` bytes apart.
struct BgrRows {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Writes `pixels` to `out` as a PNG, with `recipe` (UTF-8) in its text chunk unless it is empty.
// Throws std::invalid_argument, writing nothing, for an empty picture.
void WritePng(std::ostream& out, const BgrRows& pixels, std::string_view recipe);

// A picture handed over row by row, for one too large to hold whole.
struct PngImage {
    int width = 0, height = 0;
    // Fills `rgb` (red, green, blue per pixel, width x 3 bytes) with row `y`; asked for the rows
    // top to bottom, once each.
    std::function<void(int y, uint8_t* rgb)> row;
    std::string_view keyword;  // the text chunk's (1 to 79 Latin-1 characters), for `text`
    std::string_view text;     // UTF-8, compressed into an iTXt chunk unless empty
    double dotsPerInch = 0;    // the physical density, in a pHYs chunk unless 0
};

// Writes `image` to `out` as an 8-bit RGB PNG. Throws std::invalid_argument, writing nothing,
// for an empty picture; what `row` throws leaves `out` untouched as well.
void WritePng(std::ostream& out, const PngImage& image);

} // namespace rollograph
