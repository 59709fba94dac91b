// Packing and unpacking a kept state's picture: runs of equal 8-byte words. A picture is rows
// of white with a few lines across them, so nearly all of it is long runs; packing and
// unpacking 750 KB take about a millisecond together, half of what zlib's fastest level took
// for an undo.

#include "core/recipe/kept_state.h"

#include <cstring>
#include <utility>

namespace rollograph {

namespace {

// A record starts with a 32-bit header: kRun plus a count, then the one word repeated that
// many times; or a count alone, then that many words as they stand. The bytes after the last
// whole word follow the records as they stand.
constexpr uint32_t kRun = 0x80000000u;
// Words per record at most.
constexpr std::size_t kMaxCount = kRun - 1;

uint64_t WordAt(const uint8_t* bits, std::size_t i)
{
    uint64_t w;
    std::memcpy(&w, bits + 8 * i, 8);
    return w;
}

void Append(std::vector<uint8_t>& out, const void* data, std::size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

std::vector<uint8_t> Pack(const uint8_t* bits, std::size_t size)
{
    std::vector<uint8_t> out;
    const std::size_t words = size / 8;
    std::size_t i = 0;
    while (i < words) {
        const uint64_t w = WordAt(bits, i);
        std::size_t j = i + 1;
        while (j < words && j - i < kMaxCount && WordAt(bits, j) == w) ++j;
        if (j - i >= 2) {
            const uint32_t header = kRun | static_cast<uint32_t>(j - i);
            Append(out, &header, 4);
            Append(out, &w, 8);
            i = j;
            continue;
        }
        // Words as they stand, up to the next pair of equal ones.
        j = i + 1;
        while (j < words && j - i < kMaxCount && !(j + 1 < words && WordAt(bits, j) == WordAt(bits, j + 1))) ++j;
        const uint32_t header = static_cast<uint32_t>(j - i);
        Append(out, &header, 4);
        Append(out, bits + 8 * i, 8 * (j - i));
        i = j;
    }
    Append(out, bits + 8 * words, size - 8 * words);
    out.shrink_to_fit();
    return out;
}

bool Unpack(const std::vector<uint8_t>& packed, uint8_t* bits, std::size_t size)
{
    const uint8_t* p = packed.data();
    const uint8_t* const end = p + packed.size();
    const std::size_t words = size / 8;
    std::size_t i = 0;
    while (i < words) {
        uint32_t header;
        if (end - p < 4) return false;
        std::memcpy(&header, p, 4);
        p += 4;
        const std::size_t count = header & ~kRun;
        if (count == 0 || count > words - i) return false;
        if (header & kRun) {
            if (end - p < 8) return false;
            uint8_t* const to = bits + 8 * i;
            for (std::size_t k = 0; k < count; ++k) std::memcpy(to + 8 * k, p, 8);
            p += 8;
        } else {
            if (static_cast<std::size_t>(end - p) < 8 * count) return false;
            std::memcpy(bits + 8 * i, p, 8 * count);
            p += 8 * count;
        }
        i += count;
    }
    const std::size_t tail = size - 8 * words;
    if (static_cast<std::size_t>(end - p) != tail) return false;
    std::memcpy(bits + 8 * words, p, tail);
    return true;
}

std::size_t PixelBytes(const Bitmap& b) { return static_cast<std::size_t>(b.Stride()) * static_cast<std::size_t>(b.Height()); }

} // namespace

KeptState::KeptState(PanelState state, int64_t recipeFrames, uint64_t order)
    : state_(std::move(state)), recipeFrames_(recipeFrames), order_(order)
{
}

std::shared_ptr<const KeptState> KeptState::Keep(PanelState& state, int64_t recipeFrames, uint64_t order)
{
    // The pixels are lent out while the rest is copied, so that they are only read, once, to
    // pack them; they go back however the copy ends.
    Bitmap& picture = state.mechanism.Draw2D.Picture;
    struct Lent {
        Bitmap& home;
        Bitmap pixels;
        ~Lent() { home = std::move(pixels); }
    } lent { picture, std::move(picture) };
    picture = Bitmap();
    auto kept = std::make_shared<KeptState>(state, recipeFrames, order);
    const Bitmap& pixels = lent.pixels;
    kept->width_ = pixels.Width();
    kept->height_ = pixels.Height();
    if (PixelBytes(pixels) != 0) kept->packed_ = Pack(pixels.Bits(), PixelBytes(pixels));
    std::size_t texts = 0;
    for (const std::string& text : state.fields.text) texts += text.capacity();
    kept->bytes_ = sizeof(KeptState) + kept->packed_.capacity() + texts;
    return kept;
}

std::optional<PanelState> KeptState::Unpack() const
{
    PanelState state = state_;
    Bitmap& picture = state.mechanism.Draw2D.Picture;
    picture.SetSize(width_, height_);
    if (PixelBytes(picture) != 0 && !rollograph::Unpack(packed_, picture.Row(0), PixelBytes(picture))) return std::nullopt;
    return state;
}

} // namespace rollograph
