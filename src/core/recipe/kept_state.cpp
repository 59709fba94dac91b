// Packing and unpacking a kept state's picture with zlib.

#include "core/recipe/kept_state.h"

#include <zlib.h>

#include <climits>
#include <utility>

namespace rollograph {

namespace {

// The fastest level with the run-length strategy: a picture is runs of white with a few lines
// across them, and 750 KB of it pack in about a millisecond.
constexpr int kLevel = 1;

bool Pack(const uint8_t* bits, std::size_t size, std::vector<uint8_t>& out)
{
    z_stream z {};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    const uLong bound = deflateBound(&z, static_cast<uLong>(size));
    out.resize(bound);
    z.next_in = const_cast<Bytef*>(bits);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    const std::size_t packed = z.total_out;
    deflateEnd(&z);
    if (status != Z_STREAM_END) return false;
    out.resize(packed);
    out.shrink_to_fit();
    return true;
}

bool Unpack(const std::vector<uint8_t>& packed, uint8_t* bits, std::size_t size)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = bits;
    z.avail_out = static_cast<uInt>(size);
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return whole;
}

std::size_t PixelBytes(const Bitmap& b) { return static_cast<std::size_t>(b.Stride()) * static_cast<std::size_t>(b.Height()); }

} // namespace

KeptState::KeptState(PanelState state, int64_t recipeFrames, uint64_t order)
    : state_(std::move(state)), recipeFrames_(recipeFrames), order_(order)
{
}

std::shared_ptr<const KeptState> KeptState::Keep(const PanelState& state, int64_t recipeFrames, uint64_t order)
{
    const Bitmap& picture = state.mechanism.Draw2D.Picture;
    // zlib counts in 32 bits; a picture that large is not kept.
    if (PixelBytes(picture) > UINT_MAX / 2) return nullptr;
    auto kept = std::make_shared<KeptState>(state, recipeFrames, order);
    // The pixels are held packed only.
    kept->state_.mechanism.Draw2D.Picture = Bitmap();
    kept->width_ = picture.Width();
    kept->height_ = picture.Height();
    if (PixelBytes(picture) != 0 && !Pack(picture.Bits(), PixelBytes(picture), kept->packed_)) return nullptr;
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
