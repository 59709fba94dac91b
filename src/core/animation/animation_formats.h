#pragma once
// Every format an animation is saved in, one row each, once: what the save dialog, the twin's
// options and --help know of it. A new format is its encoder in SaveAnimation and a row here.

#include <span>
#include <string>
#include <string_view>

namespace rollograph {

enum class AnimationFormat { Gif, WebM, Mp4, Svg };

struct AnimationFileFormat {
    AnimationFormat format;
    std::string_view kind;        // as messages name a file of it: "GIF", "animated SVG"
    std::string_view name;        // as the dialogs name it: "GIF", "SVG"
    std::string_view noun;        // the save dialog's filter's noun: "animation", "video"
    std::string_view extension;   // lower case, without the dot: "gif"
    std::string_view option;      // the twin's output option: "--gif"
    std::string_view mediaType;   // "image/gif"
    bool scaled = false;          // a picture of pixels, 500 or 1000 a side (--scale)
    std::string_view description; // the twin's --help: what the file holds, a phrase

    // The save dialog's filter, "NAME NOUN (*.EXTENSION)": "GIF animation (*.gif)".
    std::string Filter() const;
};

// In AnimationFormat's order; the first is the default.
std::span<const AnimationFileFormat> AnimationFileFormats();
const AnimationFileFormat& FileFormatOf(AnimationFormat format);

// The format a file's name asks for by its extension, ".gif", ".webm", ".mp4" or ".svg" in any
// case; null for any other name.
const AnimationFileFormat* AnimationFileFormatForName(std::string_view fileName);

} // namespace rollograph
