/*
 * Takes a PNG held in memory apart as it is constructed. One pass over the file collects the
 * chunks and joins the image data, which is then inflated and unfiltered row by row into packed
 * RGB. Rows must go from top to bottom and bytes from left to right, as the filters refer to bytes
 * already restored. An image of another format leaves the pixels empty but the chunks readable.
 */
#pragma once
// A PNG read back for the sheet's tests, by code of the tests' own: its chunks in order, and
// the pixels of an 8-bit RGB image unpacked and unfiltered. No checks beyond what the tests
// need: the files read are our own.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rollograph::testing_png {

// Needs four bytes from `at` on. The cast to unsigned char stops a byte above 127 from being
// sign-extended over the others.
inline uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

struct ReadPng {
    std::vector<std::pair<std::string, std::string>> chunks;  // type, data
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows packed

    explicit ReadPng(std::string_view file)
    {
        std::string packed;
        // Skips the 8-byte signature. A chunk takes 12 bytes besides its data, so after a 13-byte
        // IHDR at 8 the next one starts at 33.
        for (std::size_t at = 8; at + 12 <= file.size();) {
            const uint32_t length = BigEndian32(file, at);
            chunks.emplace_back(std::string(file.substr(at + 4, 4)), std::string(file.substr(at + 8, length)));
            if (chunks.back().first == "IDAT") packed += chunks.back().second;
            at += 12 + std::size_t { length };
        }
        const std::string* header = Chunk("IHDR");
        if (!header || header->size() != 13 || (*header)[8] != 8 || (*header)[9] != 2) return;
        width = static_cast<int>(BigEndian32(*header, 0));
        height = static_cast<int>(BigEndian32(*header, 4));
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        // One extra byte a row holds its filter type.
        std::vector<uint8_t> filtered((rowBytes + 1) * static_cast<std::size_t>(height));
        uLongf size = static_cast<uLongf>(filtered.size());
        if (uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) != Z_OK
            || size != filtered.size())
            return;
        rgb.assign(rowBytes * static_cast<std::size_t>(height), 0);
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            const uint8_t type = filtered[y * (rowBytes + 1)];
            const uint8_t* in = filtered.data() + y * (rowBytes + 1) + 1;
            uint8_t* row = rgb.data() + y * rowBytes;
            const uint8_t* above = y ? row - rowBytes : nullptr;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // Left, above and above left, three bytes to a pixel, with zero beyond the image's
                // edge.
                const int a = i >= 3 ? row[i - 3] : 0, b = above ? above[i] : 0, c = above && i >= 3 ? above[i - 3] : 0;
                int predicted = 0;
                if (type == 1) predicted = a;
                if (type == 2) predicted = b;
                if (type == 3) predicted = (a + b) / 2;
                if (type == 4) {
                    // With a 10, b 20 and c 12, p is 18 and the distances are 8, 2 and 6, so b is
                    // taken.
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                }
                // The sum wraps modulo 256, as the filters require.
                row[i] = static_cast<uint8_t>(in[i] + predicted);
            }
        }
    }

    const std::string* Chunk(std::string_view type) const
    {
        for (const auto& [t, data] : chunks)
            if (t == type) return &data;
        return nullptr;
    }
};

} // namespace rollograph::testing_png
