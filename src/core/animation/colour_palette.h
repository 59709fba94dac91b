#pragma once
// The colour table of a GIF being written: at most 256 colours, each keeping the index it was
// added at, and a lookup from a pixel's colour to its index fast enough for every pixel that
// changes. Colours are 24-bit values R + 256 G + 65536 B, as Bitmap::Pixel gives them.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rollograph {

class ColourPalette {
public:
    static constexpr int kMaxColours = 256;

    ColourPalette() { slots_.fill(kEmpty); }

    // The index of `colour`, adding it when new; -1 when it is new and the table is full.
    int Add(uint32_t colour)
    {
        if (colour == lastColour_) return lastIndex_;
        std::size_t slot = Slot(colour);
        while (slots_[slot] != kEmpty && colours_[slots_[slot]] != colour) slot = (slot + 1) % kSlots;
        if (slots_[slot] == kEmpty) {
            if (Size() == kMaxColours) return -1;
            slots_[slot] = static_cast<uint16_t>(colours_.size());
            colours_.push_back(colour);
        }
        lastColour_ = colour;
        lastIndex_ = slots_[slot];
        return lastIndex_;
    }

    int Size() const { return static_cast<int>(colours_.size()); }
    uint32_t Colour(int index) const { return colours_[static_cast<std::size_t>(index)]; }
    std::span<const uint32_t> Colours() const { return colours_; }

private:
    static constexpr std::size_t kSlots = 1024;  // a quarter full at most: short probes
    static constexpr uint16_t kEmpty = UINT16_MAX;
    static std::size_t Slot(uint32_t colour) { return (colour * 0x9E3779B1u) >> 22; }

    std::vector<uint32_t> colours_;
    std::array<uint16_t, kSlots> slots_;
    uint32_t lastColour_ = UINT32_MAX;  // not a 24-bit colour
    int lastIndex_ = -1;
};

// Every colour a picture whose colours are `base` can show after any number of figures drawn
// on it in `inks`, in copy or in inverting (not-xor) mode, and fills in white: `base` first, in
// its order, then the others. Empty when there would be more than `limit`.
std::vector<uint32_t> ReachableColours(std::span<const uint32_t> base, std::span<const uint32_t> inks,
                                       std::size_t limit);

} // namespace rollograph
