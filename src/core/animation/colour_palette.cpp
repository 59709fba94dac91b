// The colours inverting draws can make: a not-xor draw of ink c turns colour d into
// c ^ d ^ white, so every colour reachable from d is d ^ x, with x a combination (by xor) of
// the inks' c ^ white; a copy draw of c, and a white fill, land in the same set from white.

#include "core/animation/colour_palette.h"

#include <algorithm>

namespace rollograph {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

bool Has(const std::vector<uint32_t>& colours, uint32_t colour)
{
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

} // namespace

std::vector<uint32_t> ReachableColours(std::span<const uint32_t> base, std::span<const uint32_t> inks,
                                       std::size_t limit)
{
    std::vector<uint32_t> flips { 0 };
    for (const uint32_t ink : inks) {
        const uint32_t flip = ink ^ kWhite;
        if (Has(flips, flip)) continue;
        if (flips.size() * 2 > limit) return {};
        const std::size_t n = flips.size();
        for (std::size_t i = 0; i < n; ++i) flips.push_back(flips[i] ^ flip);
    }

    std::vector<uint32_t> colours;
    const auto add = [&](uint32_t colour) {
        if (Has(colours, colour)) return true;
        colours.push_back(colour);
        return colours.size() <= limit;
    };
    for (const uint32_t colour : base)
        if (!add(colour)) return {};
    std::vector<uint32_t> from(base.begin(), base.end());
    from.push_back(kWhite);
    for (const uint32_t colour : from)
        for (const uint32_t flip : flips)
            if (!add(colour ^ flip)) return {};
    return colours;
}

} // namespace rollograph
