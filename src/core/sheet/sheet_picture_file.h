#pragma once
// Finds a sheet in a file's bytes, by content alone: a sheet file's text (core/sheet/
// sheet_file.h), or a PNG picture of a sheet with the text in its kSheetPngKeyword chunk
// (core/sheet/sheet_png.h). The bytes are untrusted: the PNG's chunks are all checked before
// the one text is unpacked, under the sheet file's cap (core/figures/png_recipe.h).

#include "core/sheet/sheet.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

// The largest PNG read in search of a sheet: a page at the highest density packs far below it.
inline constexpr std::size_t kMaxSheetPictureBytes = std::size_t { 256 } << 20;

// The sheet file's text held in `bytes`, unparsed: valid UTF-8 of at most kMaxSheetFileBytes
// bytes. On failure nothing, and `why` says what is wrong in a short phrase that a
// message can append to the file's name; `why` is cleared on success.
std::optional<std::string> FindSheetText(std::string_view bytes, std::string& why);

// The sheet in `bytes`: FindSheetText, then ReadSheet, failing as they do.
std::optional<Sheet> ReadSheetBytes(std::string_view bytes, std::string& why);

} // namespace rollograph
