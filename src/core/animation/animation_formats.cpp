/*
 * Keeps one constant table of the formats and answers lookups from it by linear search, by enum
 * value or by file name. The rows returned point into that table, so they stay valid for the whole
 * program.
 */
#include "core/animation/animation_formats.h"

#include <algorithm>
#include <stdexcept>

namespace rollograph {

namespace {

const AnimationFileFormat kFormats[] = {
    { AnimationFormat::Gif, "GIF", "GIF", "animation", "gif", "--gif", "image/gif", true,
      "an animated GIF (lossless, looping)" },
    { AnimationFormat::WebM, "WebM", "WebM", "video", "webm", "--webm", "video/webm", true, "a WebM (VP9) video" },
    { AnimationFormat::Mp4, "MP4", "MP4", "video", "mp4", "--mp4", "video/mp4", true, "an MP4 (H.264) video" },
    { AnimationFormat::Svg, "animated SVG", "SVG", "animation", "svg", "--animated-svg", "image/svg+xml", false,
      "an SVG whose trace is drawn on by a stroke animation" },
};

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 names pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string AnimationFileFormat::Filter() const
{
    return std::string(name) + " " + std::string(noun) + " (*." + std::string(extension) + ")";
}

std::span<const AnimationFileFormat> AnimationFileFormats() { return kFormats; }

const AnimationFileFormat& FileFormatOf(AnimationFormat format)
{
    for (const AnimationFileFormat& row : kFormats)
        if (row.format == format) return row;
    // Reached only when a format has no row in the table.
    throw std::logic_error("an animation format without its row");
}

const AnimationFileFormat* AnimationFileFormatForName(std::string_view fileName)
{
    for (const AnimationFileFormat& row : kFormats) {
        // Leaves room for the dot, so the index below cannot wrap around.
        if (fileName.size() <= row.extension.size()) continue;
        const std::string_view tail = fileName.substr(fileName.size() - row.extension.size());
        // For "a.GIF" the dot is at 5 - 3 - 1 = 1. Only the name's side is folded, so the table's
        // extensions must be lower case.
        if (fileName[fileName.size() - row.extension.size() - 1] == '.' &&
            std::equal(tail.begin(), tail.end(), row.extension.begin(), [](char a, char b) { return Lower(a) == b; }))
            return &row;
    }
    return nullptr;
}

} // namespace rollograph
