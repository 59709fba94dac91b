#pragma once
// The plane's picture as a PNG file: 8-bit RGB, the pixels exactly, and the recipe in a
// compressed international text chunk (iTXt) keyed kRecipeKeyword, so that every byte of it
// (line ends and runs of blanks included) reads back as written.

#include <cstdint>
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

} // namespace rollograph
