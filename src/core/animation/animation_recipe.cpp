// Walking GIF blocks, MP4 boxes and Matroska elements for the comment that holds the recipe.

#include "core/animation/animation_recipe.h"

#include "core/numbers/utf8.h"
#include "core/recipe/recipe.h"
#include "core/recipe/recipe_format.h"

#include <cstdint>

namespace rollograph {

namespace {

// The recipes met on the walk: the first one's text (cut at one byte past the cap), and how
// many there were.
struct Recipes {
    int count = 0;
    std::string text;
};

void Consider(Recipes& recipes, std::string_view comment)
{
    if (!StartsAsRecipe(comment)) return;
    if (recipes.count++ == 0) recipes.text = comment.substr(0, kMaxRecipeTextBytes + 1);
}

// A fault of the file's structure, as the message says it.
struct Damage {
    std::string_view what;
};

std::optional<std::string> Conclude(Recipes& recipes, std::string_view kind, std::string& why)
{
    if (recipes.count == 0) {
        why = "the " + std::string(kind) + " file holds no Rollograph recipe";
        return std::nullopt;
    }
    if (recipes.count > 1) {
        why = "the " + std::string(kind) + " file holds more than one Rollograph recipe";
        return std::nullopt;
    }
    if (recipes.text.size() > kMaxRecipeTextBytes) {
        why = "the recipe is too long";
        return std::nullopt;
    }
    if (!IsValidUtf8(recipes.text)) {
        why = "the recipe is not valid UTF-8";
        return std::nullopt;
    }
    why.clear();
    return std::move(recipes.text);
}

uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    uint64_t value = 0;
    for (std::size_t k = 0; k < count; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// ---- GIF: header, screen descriptor, then blocks up to the trailer ----

constexpr Damage kGifTruncated { "the GIF file is truncated" };

std::size_t Need(std::string_view bytes, std::size_t at, std::size_t count)
{
    if (bytes.size() - at < count) throw kGifTruncated;
    return at + count;
}

std::size_t SkipColourTable(std::string_view bytes, std::size_t at, unsigned flags)
{
    return flags & 0x80 ? Need(bytes, at, std::size_t { 3 } << ((flags & 7) + 1)) : at;
}

// Walks the data sub-blocks at `at`, up to their terminator; gathers them into `gathered`
// when given, up to one byte past the recipe cap. Returns where the next block starts.
std::size_t SubBlocks(std::string_view bytes, std::size_t at, std::string* gathered)
{
    for (;;) {
        Need(bytes, at, 1);
        const std::size_t size = static_cast<unsigned char>(bytes[at++]);
        if (size == 0) return at;
        const std::size_t end = Need(bytes, at, size);
        if (gathered && gathered->size() <= kMaxRecipeTextBytes) gathered->append(bytes.substr(at, size));
        at = end;
    }
}

void WalkGif(std::string_view bytes, Recipes& recipes)
{
    const std::string_view signature = bytes.substr(0, 6);
    if (signature.size() < 6) throw kGifTruncated;
    if (signature != "GIF87a" && signature != "GIF89a")
        throw Damage { "the GIF file is damaged (its signature is wrong)" };
    std::size_t at = Need(bytes, 6, 7);
    at = SkipColourTable(bytes, at, static_cast<unsigned char>(bytes[10]));
    for (;;) {
        Need(bytes, at, 1);
        const unsigned char block = static_cast<unsigned char>(bytes[at++]);
        if (block == 0x3B) return;  // the trailer
        if (block == 0x21) {
            Need(bytes, at, 1);
            const unsigned char label = static_cast<unsigned char>(bytes[at++]);
            if (label == 0xFE) {
                std::string comment;
                at = SubBlocks(bytes, at, &comment);
                Consider(recipes, comment);
            } else {
                at = SubBlocks(bytes, at, nullptr);
            }
        } else if (block == 0x2C) {
            const std::size_t descriptor = at;
            at = Need(bytes, at, 9);
            at = SkipColourTable(bytes, at, static_cast<unsigned char>(bytes[descriptor + 8]));
            at = Need(bytes, at, 1);  // the LZW code size
            at = SubBlocks(bytes, at, nullptr);
        } else {
            throw Damage { "the GIF file is damaged (a block of an unknown kind)" };
        }
    }
}

// ---- MP4: boxes, each its size and type, then its content ----

constexpr Damage kMp4Truncated { "the MP4 file is truncated" };
constexpr Damage kMp4PastParent { "the MP4 file is damaged (a box runs past its parent)" };

struct Box {
    std::string_view type;
    std::string_view content;
};

// The boxes that fill `data` exactly, one after another.
template <typename Visit>
void Boxes(std::string_view data, bool atFileEnd, Visit&& visit)
{
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t left = data.size() - at;
        if (left < 8) throw atFileEnd ? kMp4Truncated : kMp4PastParent;
        uint64_t size = BigEndian(data, at, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (left < 16) throw atFileEnd ? kMp4Truncated : kMp4PastParent;
            size = BigEndian(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = left;  // to the end of the parent
        }
        if (size < header) throw Damage { "the MP4 file is damaged (a box is shorter than its header)" };
        if (size > left) throw atFileEnd ? kMp4Truncated : kMp4PastParent;
        visit(Box { data.substr(at + 4, 4), data.substr(at + header, static_cast<std::size_t>(size) - header) });
        at += static_cast<std::size_t>(size);
    }
}

void WalkMp4(std::string_view bytes, Recipes& recipes)
{
    static constexpr std::string_view kComment = "\xA9" "cmt";
    Boxes(bytes, true, [&](const Box& top) {
        if (top.type != "moov") return;
        Boxes(top.content, false, [&](const Box& movie) {
            if (movie.type != "udta") return;
            Boxes(movie.content, false, [&](const Box& user) {
                if (user.type != "meta") return;
                // An ISO meta box starts with a version and flags; a QuickTime one does not.
                std::string_view content = user.content;
                if (!(content.size() >= 8 && content.substr(4, 4) == "hdlr")) {
                    if (content.size() < 4) throw Damage { "the MP4 file is damaged (a meta box is too short)" };
                    content.remove_prefix(4);
                }
                Boxes(content, false, [&](const Box& meta) {
                    if (meta.type != "ilst") return;
                    Boxes(meta.content, false, [&](const Box& item) {
                        if (item.type != kComment) return;
                        Boxes(item.content, false, [&](const Box& data) {
                            // Type indicator (version 0, then 1 for UTF-8 text) and locale.
                            if (data.type != "data") return;
                            if (data.content.size() < 8)
                                throw Damage { "the MP4 file is damaged (a data box is too short)" };
                            if (BigEndian(data.content, 0, 4) != 1) return;
                            Consider(recipes, data.content.substr(8));
                        });
                    });
                });
            });
        });
    });
}

// ---- Matroska: elements, each an ID and a size as variable-length integers ----

constexpr Damage kWebmTruncated { "the WebM file is truncated" };
constexpr Damage kWebmDamaged { "the WebM file is damaged (an element is malformed)" };
constexpr Damage kWebmPastParent { "the WebM file is damaged (an element runs past its parent)" };
constexpr Damage kWebmAmbiguousTag { "the WebM file is ambiguous (a COMMENT tag holds two strings or names)" };

constexpr uint64_t kSegment = 0x18538067, kTags = 0x1254C367, kTag = 0x7373, kSimpleTag = 0x67C8;
constexpr uint64_t kTagName = 0x45A3, kTagString = 0x4487;
constexpr uint64_t kUnknownSize = UINT64_MAX;

struct Element {
    uint64_t id = 0;
    std::string_view content;
};

// A variable-length integer at `at`: `maxLength` bytes at most, its length marked by the
// first set bit. IDs keep the marker; sizes drop it, all ones meaning "unknown".
uint64_t VarInt(std::string_view data, std::size_t& at, std::size_t maxLength, bool isSize, bool atFileEnd)
{
    if (at >= data.size()) throw atFileEnd ? kWebmTruncated : kWebmDamaged;
    const unsigned char first = static_cast<unsigned char>(data[at]);
    std::size_t length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) ++length;
    if (length > maxLength) throw kWebmDamaged;
    if (data.size() - at < length) throw atFileEnd ? kWebmTruncated : kWebmDamaged;
    uint64_t value = BigEndian(data, at, length);
    at += length;
    if (!isSize) return value;
    const uint64_t bits = 7 * length;
    value &= (uint64_t { 1 } << bits) - 1;
    return value == (uint64_t { 1 } << bits) - 1 ? kUnknownSize : value;
}

// The elements of `data`, one after another. An element of unknown size may only be the last,
// reaching to the end of the file (a segment written as a stream); elsewhere it ends the walk,
// as nothing after it can be found without reading inside it.
template <typename Visit>
void Elements(std::string_view data, bool atFileEnd, Visit&& visit)
{
    for (std::size_t at = 0; at < data.size();) {
        const uint64_t id = VarInt(data, at, 4, false, atFileEnd);
        uint64_t size = VarInt(data, at, 8, true, atFileEnd);
        if (size == kUnknownSize) {
            if (!(atFileEnd && id == kSegment)) return;
            size = data.size() - at;
        }
        if (size > data.size() - at) throw atFileEnd ? kWebmTruncated : kWebmPastParent;
        visit(Element { id, data.substr(at, static_cast<std::size_t>(size)) });
        at += static_cast<std::size_t>(size);
    }
}

bool IsComment(std::string_view name)
{
    static constexpr std::string_view kComment = "COMMENT";
    if (name.size() != kComment.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
        if (c != kComment[i]) return false;
    }
    return true;
}

void WalkWebm(std::string_view bytes, Recipes& recipes)
{
    Elements(bytes, true, [&](const Element& top) {
        if (top.id != kSegment) return;
        const bool lastInFile = top.content.data() + top.content.size() == bytes.data() + bytes.size();
        Elements(top.content, lastInFile, [&](const Element& segment) {
            if (segment.id != kTags) return;
            Elements(segment.content, false, [&](const Element& tags) {
                if (tags.id != kTag) return;
                Elements(tags.content, false, [&](const Element& tag) {
                    if (tag.id != kSimpleTag) return;
                    int names = 0, strings = 0;
                    bool comment = false, recipeAmong = false;
                    std::string_view value;
                    Elements(tag.content, false, [&](const Element& simple) {
                        if (simple.id == kTagName) {
                            ++names;
                            comment = comment || IsComment(simple.content);
                        } else if (simple.id == kTagString) {
                            ++strings;
                            value = simple.content;
                            recipeAmong = recipeAmong || StartsAsRecipe(simple.content);
                        }
                    });
                    if (!comment || strings == 0) return;
                    // Matroska allows one of each: readers differ on which of two they take.
                    if ((names > 1 || strings > 1) && recipeAmong) throw kWebmAmbiguousTag;
                    Consider(recipes, value);
                });
            });
        });
    });
}

} // namespace

std::optional<AnimationContainer> SniffAnimation(std::string_view bytes)
{
    if (bytes.starts_with("GIF8")) return AnimationContainer::Gif;
    if (bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp") return AnimationContainer::Mp4;
    if (bytes.starts_with("\x1A\x45\xDF\xA3")) return AnimationContainer::WebM;
    return std::nullopt;
}

std::optional<std::string> FindAnimationRecipeText(std::string_view bytes, std::string& why)
{
    const std::optional<AnimationContainer> container = SniffAnimation(bytes);
    if (!container) {
        why = "not an animation file: neither a GIF, a WebM nor an MP4";
        return std::nullopt;
    }
    Recipes recipes;
    try {
        switch (*container) {
        case AnimationContainer::Gif: WalkGif(bytes, recipes); return Conclude(recipes, "GIF", why);
        case AnimationContainer::Mp4: WalkMp4(bytes, recipes); return Conclude(recipes, "MP4", why);
        case AnimationContainer::WebM: WalkWebm(bytes, recipes); return Conclude(recipes, "WebM", why);
        }
    } catch (const Damage& damage) {
        why = damage.what;
    }
    return std::nullopt;
}

} // namespace rollograph
