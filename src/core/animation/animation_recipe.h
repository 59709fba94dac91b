#pragma once
// Finds the recipe text that a saved animation carries, from the file's bytes alone: a GIF's
// comment extension, an MP4's "comment" item (moov/udta/meta/ilst/©cmt/data), a WebM's (or any
// Matroska file's) COMMENT tag (Segment/Tags/Tag/SimpleTag). The bytes are untrusted: the
// containers' blocks, boxes and elements are walked with every length checked against the
// data and against its parent, nothing is decoded, and only what a recipe needs is copied.
//
// A comment is a recipe when it starts with the recipe's keyword ("rollograph-recipe") followed
// by white space or nothing; other comments are left alone. A file with two recipes is refused:
// which of them would be meant cannot be told; so is a WebM COMMENT tag with two strings (or
// two names) beside a recipe.

#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

enum class AnimationContainer { Gif, Mp4, WebM };

// The container that the bytes start as: "GIF8" for a GIF, an "ftyp" box for an MP4, the
// EBML magic for WebM and Matroska; nothing for anything else.
std::optional<AnimationContainer> SniffAnimation(std::string_view bytes);

// The recipe text in the bytes of a GIF, MP4 or WebM file, unparsed. On failure nothing, and
// `why` says what is wrong in a short phrase that a message can append to the file's name
// ("the GIF file is truncated", "the MP4 file holds no Rollograph recipe", "the recipe is too
// long"). The text returned is valid UTF-8 of at most kMaxRecipeTextBytes bytes
// (core/recipe/recipe.h); `why` is cleared on success.
std::optional<std::string> FindAnimationRecipeText(std::string_view bytes, std::string& why);

} // namespace rollograph
