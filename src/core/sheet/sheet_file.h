#pragma once
// The sheet as a text file (.rgsheet, application/x-rollograph-sheet), made to be written by
// hand or by a script as well as by the program. UTF-8, lines ending in "\n" ("\r\n" read too):
//
//   rollograph-sheet 1
//   page A4 portrait margin 10
//   item
//   name Rosette
//   pen black 0.3 opacity 1
//   parts trace
//   place 105 148.5 rotate 0 width 120
//   visible yes
//   recipe 1234
//   <exactly 1234 bytes of recipe text, verbatim>
//   end
//
// The first line names the format and its version; blank lines and lines starting with '#'
// between entries are skipped. An item's lines may come in any order; each but `recipe` may be
// left out for its default (core/sheet/sheet.h). A gradient pen lists its colours joined by '-'
// ("red-#00aa00-blue"). README.md documents every key.

#include "core/sheet/sheet.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

inline constexpr std::string_view kSheetMagic = "rollograph-sheet";
inline constexpr int kSheetVersion = 1;
// The largest sheet file that is read at all.
inline constexpr std::size_t kMaxSheetFileBytes = std::size_t { 24 } << 20;

// Whether `bytes` start like a sheet file (its first word), for choosing a reader by content.
bool LooksLikeSheet(std::string_view bytes);

// Reads a sheet file's bytes (untrusted). On failure nothing, and `why` says "line N: REASON" or
// REASON for faults of the whole file (its size, its encoding, a limit of core/sheet/sheet.h).
// What it returns passes CheckSheet.
std::optional<Sheet> ReadSheet(std::string_view bytes, std::string& why);

// The file's text; ReadSheet gives back an equal sheet. Numbers are written as the shortest
// text that reads back exactly.
std::string WriteSheet(const Sheet& sheet);

} // namespace rollograph
