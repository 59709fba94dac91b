// GIF frames written byte by byte: palette, changed rectangle, transparency, delays, the
// extensions and the LZW image data.

#include "core/animation/gif_writer.h"

#include "core/animation/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rollograph {

namespace {

// An unchanged pixel: this bit over its colour's index.
constexpr uint16_t kKept = 0x8000;
constexpr int kTableMaxBits = 8;

uint32_t ColourAt(const uint8_t* pixel) { return pixel[2] | uint32_t { pixel[1] } << 8 | uint32_t { pixel[0] } << 16; }

// The smallest table of 2^n entries, n >= 1, that holds `entries`.
int TableSize(int entries)
{
    int size = 2;
    while (size < entries) size *= 2;
    return size;
}

constexpr int kNoTransparent = -1;

// How the unchanged pixels of a frame's rectangle are written.
enum class KeptAs { Colour, Stretch };

void PutWord(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

// A colour table of `size` entries (a power of 2), `colours` first and black after.
void PutTable(std::string& out, std::span<const uint32_t> colours, int size)
{
    for (int i = 0; i < size; ++i) {
        const uint32_t c = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : 0;
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8 & 0xFF));
        out.push_back(static_cast<char>(c >> 16 & 0xFF));
    }
}

// The bits of a table's size, as the descriptors' packed fields give it: 2^(n+1) entries.
int SizeBits(int size)
{
    int n = 0;
    while (2 << n < size) ++n;
    return n;
}

// The first byte in [from, to) where `a` and `b` differ, or `to`; eight bytes at a time.
std::size_t FirstDifference(const uint8_t* a, const uint8_t* b, std::size_t from, std::size_t to)
{
    for (uint64_t x, y; from + 8 <= to; from += 8) {
        std::memcpy(&x, a + from, 8);
        std::memcpy(&y, b + from, 8);
        if (x != y) break;
    }
    while (from < to && a[from] == b[from]) ++from;
    return from;
}

// One past the last byte in [from, to) where `a` and `b` differ, or `from`.
std::size_t AfterLastDifference(const uint8_t* a, const uint8_t* b, std::size_t from, std::size_t to)
{
    for (uint64_t x, y; to >= from + 8; to -= 8) {
        std::memcpy(&x, a + to - 8, 8);
        std::memcpy(&y, b + to - 8, 8);
        if (x != y) break;
    }
    while (to > from && a[to - 1] == b[to - 1]) --to;
    return to;
}

// The disposal method "do not dispose": the next frame is drawn over this one.
constexpr int kDisposeDoNot = 1;

// Hundredths of a second at `ticks`, to the nearest, halves up.
int64_t Hundredths(int64_t ticks, int64_t ticksPerSecond)
{
    return (200 * ticks + ticksPerSecond) / (2 * ticksPerSecond);
}

} // namespace

GifWriter::GifWriter(std::ostream& out, int scale, int64_t ticksPerSecond, std::string_view comment,
                     std::span<const TColor> inks)
    : out_(out), scale_(scale), ticksPerSecond_(ticksPerSecond), comment_(comment)
{
    for (const TColor c : inks) inks_.push_back(c.R | uint32_t { c.G } << 8 | uint32_t { c.B } << 16);
}

void GifWriter::Fail(const std::string& what) const { throw AnimationError("the GIF could not be written: " + what); }

void GifWriter::Put()
{
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    bytes_.clear();
}

void GifWriter::Frame(const AnimationFrame& frame)
{
    const Bitmap& picture = frame.picture;
    if (!open_) {
        Open(picture);
    } else if (picture.Width() != previous_.Width() || picture.Height() != previous_.Height()) {
        Fail("the frames differ in size");
    }
    if (!out_) Fail("the file cannot be written");

    const int64_t delay =
        Hundredths(frame.start + frame.ticks, ticksPerSecond_) - Hundredths(frame.start, ticksPerSecond_);
    if (delay > UINT16_MAX) Fail("a frame lasts longer than a GIF can say");
    if (frame.index == 0) {
        PutFrame(picture, { 0, 0, picture.Width(), picture.Height() }, false, static_cast<int>(delay), frame.index);
    } else {
        PutFrame(picture, Changed(picture), true, static_cast<int>(delay), frame.index);
    }
    Put();
}

void GifWriter::Finish()
{
    if (!open_) Fail("it has no frame");
    bytes_.push_back(';');  // the trailer
    Put();
    out_.flush();
    if (!out_) Fail("the file cannot be written");
}

void GifWriter::Open(const Bitmap& picture)
{
    if (picture.Width() < 1 || picture.Height() < 1) Fail("the picture is empty");
    const int64_t width = int64_t { picture.Width() } * scale_, height = int64_t { picture.Height() } * scale_;
    if (width > UINT16_MAX || height > UINT16_MAX) Fail("the picture is larger than a GIF can be");

    // The global table: the first frame's colours and all that drawing on it can make, with
    // one entry left free so that a frame using all of them still has a transparent index.
    // The colours most frames draw come first, so that their codes stay narrow: the first
    // frame's by how much of it they cover, then the inks, then what inverting makes of them.
    ColourPalette first;
    std::array<int64_t, ColourPalette::kMaxColours> cover {};
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const int i = first.Add(ColourAt(row + 3 * x));
            if (i < 0) Fail("frame 1 has more than 256 colours");
            ++cover[static_cast<std::size_t>(i)];
        }
    }
    std::vector<uint32_t> base(first.Colours().begin(), first.Colours().end());
    std::stable_sort(base.begin(), base.end(), [&](uint32_t a, uint32_t b) {
        return cover[static_cast<std::size_t>(first.Add(a))] > cover[static_cast<std::size_t>(first.Add(b))];
    });
    for (const uint32_t colour : base) palette_.Add(colour);
    const std::vector<uint32_t> reachable = ReachableColours(base, inks_, ColourPalette::kMaxColours - 1);
    for (const uint32_t ink : inks_)
        if (std::find(reachable.begin(), reachable.end(), ink) != reachable.end()) palette_.Add(ink);
    for (const uint32_t colour : reachable) palette_.Add(colour);
    globalColours_ = palette_.Size();
    globalTableSize_ = TableSize(globalColours_ + (globalColours_ < ColourPalette::kMaxColours ? 1 : 0));

    // Header and logical screen: the global table, 8 bits of colour resolution.
    bytes_ = "GIF89a";
    PutWord(bytes_, static_cast<int>(width));
    PutWord(bytes_, static_cast<int>(height));
    bytes_.push_back(static_cast<char>(0x80 | (kTableMaxBits - 1) << 4 | SizeBits(globalTableSize_)));
    bytes_.push_back('\0');  // background: index 0
    bytes_.push_back('\0');  // no aspect ratio
    PutTable(bytes_, palette_.Colours(), globalTableSize_);

    // Loop forever: the NETSCAPE2.0 application extension, sub-block 1 with a count of 0.
    bytes_ += std::string_view("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    if (!comment_.empty()) {
        bytes_ += "\x21\xFE";
        for (std::size_t at = 0; at < comment_.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, comment_.size() - at);
            bytes_.push_back(static_cast<char>(n));
            bytes_.append(comment_, at, n);
        }
        bytes_.push_back('\0');
    }
    previous_.SetSize(picture.Width(), picture.Height());
    open_ = true;
}

GifWriter::Rect GifWriter::Changed(const Bitmap& picture) const
{
    const int height = picture.Height();
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.Width());
    // Bytes [left, right) of rows top to bottom hold every change; each row that changed is
    // searched only outside them.
    int top = height, bottom = -1;
    std::size_t left = bytes, right = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* now = picture.Row(y);
        const uint8_t* before = previous_.Row(y);
        if (std::memcmp(now, before, bytes) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        left = FirstDifference(now, before, 0, left);
        right = AfterLastDifference(now, before, right, bytes);
    }
    if (bottom < 0) return { 0, 0, 1, 1 };
    const int x0 = static_cast<int>(left / 3), x1 = static_cast<int>((right + 2) / 3);
    return { x0, top, x1 - x0, bottom - top + 1 };
}

void GifWriter::PutFrame(const Bitmap& picture, Rect rect, bool keepUnchanged, int delay, int64_t index)
{
    // The rectangle's indices; kKept marks a pixel as it was.
    indices_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    std::array<bool, ColourPalette::kMaxColours> used {};
    int highest = 0;
    bool anyKept = false;
    for (int y = 0; y < rect.height; ++y) {
        const uint8_t* now = picture.Row(rect.y + y) + 3 * rect.x;
        const uint8_t* before = previous_.Row(rect.y + y) + 3 * rect.x;
        uint16_t* out = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
        for (int x = 0; x < rect.width; ++x, now += 3, before += 3) {
            const int i = palette_.Add(ColourAt(now));
            if (keepUnchanged && now[0] == before[0] && now[1] == before[1] && now[2] == before[2]) {
                // Shown before, so already in the palette.
                out[x] = static_cast<uint16_t>(kKept | i);
                anyKept = true;
                continue;
            }
            if (i < 0) Fail("frame " + std::to_string(index + 1) + " brings more than 256 colours");
            out[x] = static_cast<uint16_t>(i);
            used[static_cast<std::size_t>(i)] = true;
            highest = std::max(highest, i);
        }
    }

    // The global table when it holds every colour drawn, else a local one of all colours seen
    // so far. The transparent index is the lowest the drawn colours leave free, so that the
    // codes stay as narrow as they allow.
    const bool local = highest >= globalColours_;
    const int colours = local ? palette_.Size() : globalColours_;
    const int tableSize = local ? TableSize(colours) : globalTableSize_;
    int transparent = kNoTransparent;
    if (anyKept) {
        for (int i = 0; i < tableSize && transparent < 0; ++i)
            if (!used[static_cast<std::size_t>(i)]) transparent = i;
    }

    // Kept pixels written in two ways, the smaller image data kept: all as they are; and each
    // stretch of them between changed pixels of a row as it is when it is of one colour that a
    // changed pixel beside it has, else transparent (transparency alone would cut a colour's
    // runs where a frame redraws part of them; all transparent is seldom smaller and costs a
    // third encoding). A kept colour outside the table is always transparent; without a free
    // index, all are as they are.
    const int s = scale_;
    const std::size_t width = static_cast<std::size_t>(rect.width * s);
    rows_.resize(width * static_cast<std::size_t>(rect.height * s));
    int chosenTransparent = kNoTransparent;
    image_.clear();
    for (const KeptAs keptAs : { KeptAs::Colour, KeptAs::Stretch }) {
        // Without kept pixels, or without a free index, there is only the one way.
        if (keptAs != KeptAs::Colour && transparent < 0) break;
        int top = highest;
        bool anyTransparent = false, fits = true;
        for (int y = 0; y < rect.height && fits; ++y) {
            const uint16_t* in = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
            uint8_t* row = rows_.data() + static_cast<std::size_t>(y * s) * width;
            for (int x = 0; x < rect.width;) {
                if (!(in[x] & kKept)) {
                    for (int k = 0; k < s; ++k) row[x * s + k] = static_cast<uint8_t>(in[x]);
                    ++x;
                    continue;
                }
                int end = x;
                bool oneColour = true;
                const int own = in[x] & ~kKept;
                for (; end < rect.width && (in[end] & kKept); ++end) oneColour = oneColour && (in[end] & ~kKept) == own;
                const bool besideItself = (x > 0 && in[x - 1] == own) || (end < rect.width && in[end] == own);
                for (; x < end; ++x) {
                    const int colour = in[x] & ~kKept;
                    const bool asIs = keptAs == KeptAs::Colour || (oneColour && besideItself);
                    const int value = asIs && colour < colours ? colour : transparent;
                    fits = fits && value >= 0;
                    anyTransparent |= value == transparent;
                    top = std::max(top, value);
                    for (int k = 0; k < s; ++k) row[x * s + k] = static_cast<uint8_t>(value);
                }
            }
            for (int k = 1; k < s; ++k) std::memcpy(row + static_cast<std::size_t>(k) * width, row, width);
        }
        if (!fits) continue;
        candidate_.clear();
        // A way that has grown past the best so far is given up where it stands.
        const std::size_t limit = image_.empty() ? SIZE_MAX : image_.size() - 1;
        if (AppendGifImageData(rows_, GifCodeSize(top), candidate_, limit)) {
            image_.swap(candidate_);
            chosenTransparent = anyTransparent ? transparent : kNoTransparent;
        }
    }
    if (image_.empty()) Fail("frame " + std::to_string(index + 1) + " has no colour table that holds it");
    transparent = chosenTransparent;

    // Graphic control: "do not dispose", the delay and the transparent index.
    bytes_ += "\x21\xF9\x04";
    bytes_.push_back(static_cast<char>(kDisposeDoNot << 2 | (transparent >= 0 ? 1 : 0)));
    PutWord(bytes_, delay);
    bytes_.push_back(static_cast<char>(transparent >= 0 ? transparent : 0));
    bytes_.push_back('\0');

    bytes_.push_back(',');
    PutWord(bytes_, rect.x * s);
    PutWord(bytes_, rect.y * s);
    PutWord(bytes_, rect.width * s);
    PutWord(bytes_, rect.height * s);
    bytes_.push_back(static_cast<char>(local ? 0x80 | SizeBits(tableSize) : 0));
    if (local) PutTable(bytes_, palette_.Colours(), tableSize);
    bytes_ += image_;

    const std::size_t bytes = 3 * static_cast<std::size_t>(rect.width);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        std::memcpy(previous_.Row(y) + 3 * rect.x, picture.Row(y) + 3 * rect.x, bytes);
}

} // namespace rollograph
