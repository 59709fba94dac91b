// Variable-length-code LZW with a hashed table of (prefix code, index) strings.

#include "core/animation/gif_lzw.h"

#include <array>
#include <vector>

namespace rollograph {

namespace {

constexpr int kMaxBits = 12;
constexpr int kMaxCode = (1 << kMaxBits) - 1;  // 4095: a table that reaches it is cleared
constexpr std::size_t kSlots = 8192;           // twice the codes: short probes

// Codes packed least significant bit first, in sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : out_(out) { }

    void Put(int code, int bits)
    {
        pending_ |= static_cast<uint32_t>(code) << pendingBits_;
        pendingBits_ += bits;
        while (pendingBits_ >= 8) {
            Byte(static_cast<uint8_t>(pending_));
            pending_ >>= 8;
            pendingBits_ -= 8;
        }
    }
    // The last bits, the last sub-block and the terminator.
    void Finish()
    {
        if (pendingBits_ > 0) Byte(static_cast<uint8_t>(pending_));
        if (count_ > 0) Flush();
        out_.push_back('\0');
    }

private:
    void Byte(uint8_t b)
    {
        block_[count_++] = b;
        if (count_ == 255) Flush();
    }
    void Flush()
    {
        out_.push_back(static_cast<char>(count_));
        out_.append(reinterpret_cast<const char*>(block_.data()), count_);
        count_ = 0;
    }

    std::string& out_;
    uint32_t pending_ = 0;
    int pendingBits_ = 0;
    std::array<uint8_t, 255> block_ {};
    std::size_t count_ = 0;
};

} // namespace

int GifCodeSize(int highest)
{
    int size = 2;
    while (size < 8 && highest >= 1 << size) ++size;
    return size;
}

bool AppendGifImageData(std::span<const uint8_t> indices, int codeSize, std::string& out, std::size_t limit)
{
    out.push_back(static_cast<char>(codeSize));
    CodeWriter codes(out);
    const int clear = 1 << codeSize, end = clear + 1;
    // Slot keys: (prefix << 8 | index) + 1, 0 for an empty slot.
    std::vector<uint32_t> keys(kSlots);
    std::vector<uint16_t> values(kSlots);
    int next = 0, bits = 0;
    const auto reset = [&] {
        std::fill(keys.begin(), keys.end(), 0u);
        next = end + 1;
        bits = codeSize + 1;
    };
    reset();
    codes.Put(clear, bits);
    if (indices.empty()) {
        codes.Put(end, bits);
        codes.Finish();
        return out.size() <= limit;
    }

    // A code goes out at the current width; the width grows once the table holds a code that
    // needs it, as the decoder, one entry behind, reads it.
    const auto put = [&](int code) {
        codes.Put(code, bits);
        if (next > (1 << bits) - 1 && bits < kMaxBits) ++bits;
    };
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const uint8_t index = indices[i];
        const uint32_t key = (static_cast<uint32_t>(prefix) << 8 | index) + 1;
        std::size_t slot = (key * 2654435761u) >> 19 & (kSlots - 1);
        while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
        if (keys[slot] == key) {
            prefix = values[slot];
            continue;
        }
        put(prefix);
        if (out.size() > limit) return false;
        if (next < kMaxCode) {
            keys[slot] = key;
            values[slot] = static_cast<uint16_t>(next++);
        } else {
            codes.Put(clear, bits);
            reset();
        }
        prefix = index;
    }
    put(prefix);
    codes.Put(end, bits);
    codes.Finish();
    return out.size() <= limit;
}

} // namespace rollograph
