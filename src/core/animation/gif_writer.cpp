// GIF frames with giflib: palette, changed rectangle, transparency, delays and the extensions.

#include "core/animation/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rollograph {

namespace {

constexpr uint16_t kKeep = UINT16_MAX;  // an unchanged pixel, transparent if the table allows
constexpr int kTableMaxBits = 8;

uint32_t ColourAt(const uint8_t* pixel) { return pixel[2] | uint32_t { pixel[1] } << 8 | uint32_t { pixel[0] } << 16; }

// The smallest table of 2^n entries, n >= 1, that holds `entries`.
int TableSize(int entries)
{
    int size = 2;
    while (size < entries) size *= 2;
    return size;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::unique_ptr<ColorMapObject, MapDeleter> MakeMap(std::span<const uint32_t> colours, int size)
{
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType { 0, 0, 0 });
    for (std::size_t i = 0; i < colours.size(); ++i) {
        entries[i] = { static_cast<GifByteType>(colours[i] & 0xFF), static_cast<GifByteType>(colours[i] >> 8 & 0xFF),
                       static_cast<GifByteType>(colours[i] >> 16) };
    }
    return std::unique_ptr<ColorMapObject, MapDeleter>(GifMakeMapObject(size, entries.data()));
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

GifWriter::~GifWriter()
{
    if (!gif_) return;
    discard_ = true;
    int error = 0;
    EGifCloseFile(gif_, &error);
}

int GifWriter::Write(GifFileType* gif, const unsigned char* bytes, int length)
{
    GifWriter& self = *static_cast<GifWriter*>(gif->UserData);
    if (!self.discard_) self.out_.write(reinterpret_cast<const char*>(bytes), length);
    return length;
}

void GifWriter::Fail(const std::string& what) const { throw AnimationError("the GIF could not be written: " + what); }

void GifWriter::Frame(const AnimationFrame& frame)
{
    const Bitmap& picture = frame.picture;
    if (!gif_) {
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
}

void GifWriter::Finish()
{
    if (!gif_) Fail("it has no frame");
    int error = 0;
    const int status = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (status == GIF_ERROR) Fail(GifErrorString(error));
}

void GifWriter::Open(const Bitmap& picture)
{
    if (picture.Width() < 1 || picture.Height() < 1) Fail("the picture is empty");
    const int64_t width = int64_t { picture.Width() } * scale_, height = int64_t { picture.Height() } * scale_;
    if (width > UINT16_MAX || height > UINT16_MAX) Fail("the picture is larger than a GIF can be");

    // The global table: the first frame's colours and all that drawing on it can make, with
    // one entry left free for the transparent index.
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            if (palette_.Add(ColourAt(row + 3 * x)) < 0) Fail("frame 1 has more than 256 colours");
        }
    }
    const std::vector<uint32_t> base(palette_.Colours().begin(), palette_.Colours().end());
    for (const uint32_t colour : ReachableColours(base, inks_, ColourPalette::kMaxColours - 1)) palette_.Add(colour);
    globalColours_ = palette_.Size();
    globalTableSize_ = TableSize(globalColours_ + (globalColours_ < ColourPalette::kMaxColours ? 1 : 0));

    int error = 0;
    gif_ = EGifOpen(this, &GifWriter::Write, &error);
    if (!gif_) Fail(GifErrorString(error));
    EGifSetGifVersion(gif_, true);
    const auto map = MakeMap(palette_.Colours(), globalTableSize_);
    const int screenWidth = static_cast<int>(width), screenHeight = static_cast<int>(height);
    if (!map || EGifPutScreenDesc(gif_, screenWidth, screenHeight, kTableMaxBits, 0, map.get()) == GIF_ERROR)
        Fail(GifErrorString(gif_->Error));

    // Loop forever: the NETSCAPE2.0 application extension, sub-block 1 with a count of 0.
    static constexpr unsigned char kLoop[] = { 1, 0, 0 };
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
        Fail(GifErrorString(gif_->Error));

    if (!comment_.empty()) {
        if (EGifPutExtensionLeader(gif_, COMMENT_EXT_FUNC_CODE) == GIF_ERROR) Fail(GifErrorString(gif_->Error));
        for (std::size_t at = 0; at < comment_.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, comment_.size() - at);
            if (EGifPutExtensionBlock(gif_, static_cast<int>(n), comment_.data() + at) == GIF_ERROR)
                Fail(GifErrorString(gif_->Error));
        }
        if (EGifPutExtensionTrailer(gif_) == GIF_ERROR) Fail(GifErrorString(gif_->Error));
    }
    previous_.SetSize(picture.Width(), picture.Height());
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
    // The rectangle's indices; kKeep for a pixel as it was.
    indices_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    int highest = 0;
    bool anyKept = false;
    for (int y = 0; y < rect.height; ++y) {
        const uint8_t* now = picture.Row(rect.y + y) + 3 * rect.x;
        const uint8_t* before = previous_.Row(rect.y + y) + 3 * rect.x;
        uint16_t* out = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
        for (int x = 0; x < rect.width; ++x, now += 3, before += 3) {
            if (keepUnchanged && now[0] == before[0] && now[1] == before[1] && now[2] == before[2]) {
                out[x] = kKeep;
                anyKept = true;
                continue;
            }
            const int i = palette_.Add(ColourAt(now));
            if (i < 0) Fail("frame " + std::to_string(index + 1) + " brings more than 256 colours");
            out[x] = static_cast<uint16_t>(i);
            highest = std::max(highest, i);
        }
    }

    // The global table when it holds every colour used, else a local one with all seen so far.
    const bool local = highest >= globalColours_;
    const int colours = local ? palette_.Size() : globalColours_;
    const int transparent = anyKept && colours < ColourPalette::kMaxColours ? colours : NO_TRANSPARENT_COLOR;
    const int tableSize = local ? TableSize(colours + (transparent >= 0 ? 1 : 0)) : globalTableSize_;
    if (anyKept && transparent < 0) {
        // No room for a transparent entry: the kept pixels are written as they are.
        for (int y = 0; y < rect.height; ++y) {
            const uint8_t* now = picture.Row(rect.y + y) + 3 * rect.x;
            uint16_t* out = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
            for (int x = 0; x < rect.width; ++x)
                if (out[x] == kKeep) out[x] = static_cast<uint16_t>(palette_.Add(ColourAt(now + 3 * x)));
        }
    }

    GraphicsControlBlock control {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const std::size_t extensionSize = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) == GIF_ERROR)
        Fail(GifErrorString(gif_->Error));

    // giflib keeps a copy of the last local table and would leak it when the next frame has
    // none; it is freed here before that frame.
    if (!local && gif_->Image.ColorMap) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    const auto map = local ? MakeMap(palette_.Colours(), tableSize) : nullptr;
    if (local && !map) Fail("out of memory");
    const int s = scale_;
    if (EGifPutImageDesc(gif_, rect.x * s, rect.y * s, rect.width * s, rect.height * s, false, map.get()) == GIF_ERROR)
        Fail(GifErrorString(gif_->Error));

    const uint16_t keep = static_cast<uint16_t>(transparent);
    row_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(s));
    for (int y = 0; y < rect.height; ++y) {
        const uint16_t* in = indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
        unsigned char* out = row_.data();
        for (int x = 0; x < rect.width; ++x) {
            const auto value = static_cast<unsigned char>(in[x] == kKeep ? keep : in[x]);
            for (int k = 0; k < s; ++k) *out++ = value;
        }
        for (int k = 0; k < s; ++k) {
            if (EGifPutLine(gif_, row_.data(), static_cast<int>(row_.size())) == GIF_ERROR)
                Fail(GifErrorString(gif_->Error));
        }
    }

    const std::size_t bytes = 3 * static_cast<std::size_t>(rect.width);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        std::memcpy(previous_.Row(y) + 3 * rect.x, picture.Row(y) + 3 * rect.x, bytes);
}

} // namespace rollograph
