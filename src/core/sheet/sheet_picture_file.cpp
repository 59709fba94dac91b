/*
 * Gets a sheet out of bytes whose kind is told by how they start. FindSheetText tries the PNG
 * signature, then the sheet's first word, and checks each kind against its own size limit before
 * copying or unpacking. Both ways end in one UTF-8 check, and ReadSheetBytes passes the resulting
 * text to ReadSheet.
 */
#include "core/sheet/sheet_picture_file.h"

#include "core/figures/png_format.h"
#include "core/figures/png_recipe.h"
#include "core/numbers/utf8.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_png.h"

#include <algorithm>
#include <utility>

namespace rollograph {

namespace {

// Sets the reason and gives the empty result in one expression, so a failing check can return at
// once.
std::optional<std::string> Fail(std::string& why, std::string message)
{
    why = std::move(message);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindSheetText(std::string_view bytes, std::string& why)
{
    std::optional<std::string> text;
    // Compares as many bytes as there are, so a PNG cut off inside its signature is still reported
    // as a PNG. Empty input is ruled out below, since a prefix of no bytes would match.
    const std::size_t head = std::min(bytes.size(), kPngSignature.size());
    if (!bytes.empty() && bytes.substr(0, head) == kPngSignature.substr(0, head)) {
        if (bytes.size() > kMaxSheetPictureBytes)
            return Fail(why, "the PNG file is larger than " + std::to_string(kMaxSheetPictureBytes >> 20) + " MB");
        text = FindPngText(bytes, { kSheetPngKeyword, "sheet", kMaxSheetFileBytes, "the sheet is too long" }, why);
        if (!text) return std::nullopt;
    } else if (LooksLikeSheet(bytes)) {
        if (bytes.size() > kMaxSheetFileBytes)
            return Fail(why, "the sheet file is larger than " + std::to_string(kMaxSheetFileBytes >> 20) + " MB");
        text.emplace(bytes);
    } else {
        return Fail(why, "it is neither a Rollograph sheet nor a PNG picture of one");
    }
    // A PNG's iTXt chunk promises UTF-8 but proves nothing.
    if (!IsValidUtf8(*text)) return Fail(why, "the sheet is not valid UTF-8");
    why.clear();
    return text;
}

std::optional<Sheet> ReadSheetBytes(std::string_view bytes, std::string& why)
{
    const std::optional<std::string> text = FindSheetText(bytes, why);
    if (!text) return std::nullopt;
    // On failure `why` stays as ReadSheet set it.
    std::optional<Sheet> sheet = ReadSheet(*text, why);
    if (sheet) why.clear();
    return sheet;
}

} // namespace rollograph
