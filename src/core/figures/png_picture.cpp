/*
 * Turns rows of RGB pixels into a PNG on a stream. The overload for BGR pixels wraps them in a row
 * callback and passes it to the general one, which asks for the rows from the top down, filters
 * each against the row above and feeds the result to one Deflater. The packed pixels are held
 * whole in memory, and the stream gets its first byte only after the last row is compressed. The
 * chunks then follow: header, density and text where given, pixel data, end.
 */
#include "core/figures/png_picture.h"

#include "core/figures/png_format.h"
#include "core/recipe/recipe_format.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {

namespace {

constexpr int kBytesPerPixel = 3;
// IDAT chunks are cut at this size; readers take any split.
constexpr std::size_t kDataChunk = 1 << 16;

// Most significant byte first: 300 goes out as 00 00 01 2C.
void PutBigEndian32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type as well.
void WriteChunk(std::ostream& out, std::string_view type, std::string_view data)
{
    std::string head;
    PutBigEndian32(head, static_cast<uint32_t>(data.size()));
    head += type;
    std::string tail;
    PutBigEndian32(tail, PngChunkCrc(type, data));
    out << head;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out << tail;
}

// One zlib stream of `input`, as PNG's text chunks and pixel data use it.
class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&z_); }
    // The zlib state has one owner; a copy would free it a second time.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends whatever deflate gives out to packed_. Pass `last` with the final piece only: it
    // finishes the stream, which takes no more input after that.
    void Add(const uint8_t* bytes, std::size_t size, bool last)
    {
        z_.next_in = const_cast<Bytef*>(bytes);
        z_.avail_in = static_cast<uInt>(size);
        std::array<char, 1 << 14> buffer;
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z_.avail_out = static_cast<uInt>(buffer.size());
            const int status = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
            packed_.append(buffer.data(), buffer.size() - z_.avail_out);
            // A full buffer may mean that more output is waiting, so the loop goes round again
            // even with the input used up. If nothing was waiting, that extra call reports
            // Z_BUF_ERROR, which is no failure.
            if (status == Z_STREAM_END || (!last && z_.avail_in == 0 && z_.avail_out != 0)) return;
            if (status != Z_OK && status != Z_BUF_ERROR) throw std::runtime_error("the picture could not be compressed");
        }
    }
    const std::string& Packed() const { return packed_; }

private:
    z_stream z_ {};
    std::string packed_;
};

// Picks the neighbour nearest to a + b - c, with ties going to a, then b, as a PNG reader does
// when it undoes the filter. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2
// and 6, and b wins.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The row `rgb` filtered with `type` against the row above it (all zero for the first row),
// into `out` after its type byte. Returns the sum of the filtered bytes taken as signed, the
// usual measure of how well a filter will compress.
unsigned long Filter(uint8_t type, const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& above,
                     std::vector<uint8_t>& out)
{
    out.resize(rgb.size() + 1);
    out[0] = type;
    unsigned long cost = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // The same colour sample one pixel back; the first pixel has none and takes 0.
        const uint8_t left = i >= kBytesPerPixel ? rgb[i - kBytesPerPixel] : 0;
        const uint8_t up = above[i];
        const uint8_t corner = i >= kBytesPerPixel ? above[i - kBytesPerPixel] : 0;
        uint8_t predicted = 0;
        switch (type) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = static_cast<uint8_t>((left + up) / 2); break;
        case 4: predicted = Paeth(left, up, corner); break;
        default: break;
        }
        // Wraps modulo 256, which the reader's addition undoes: 5 predicted as 10 gives 251, and
        // costs 5 below.
        const auto value = static_cast<uint8_t>(rgb[i] - predicted);
        out[i + 1] = value;
        cost += value < 128 ? value : 256 - value;
    }
    return cost;
}

std::string Header(const PngImage& image)
{
    std::string data;
    PutBigEndian32(data, static_cast<uint32_t>(image.width));
    PutBigEndian32(data, static_cast<uint32_t>(image.height));
    data += '\x08';  // bits per sample
    data += '\x02';  // colour type: RGB
    data += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    return data;
}

std::string CompressedText(std::string_view keyword, std::string_view text)
{
    std::string data(keyword);
    // Keyword end, compressed, zlib, no language tag, no translated keyword.
    data.append("\0\x01\x00\0\0", 5);
    Deflater packed;
    packed.Add(reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
    return data + packed.Packed();
}

// Pixels per metre both ways, the unit the metre.
std::string Density(double dotsPerInch)
{
    std::string data;
    // 300 dots per inch become 11811 per metre.
    const auto perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / 0.0254));
    PutBigEndian32(data, perMetre);
    PutBigEndian32(data, perMetre);
    data += '\x01';
    return data;
}

} // namespace

void WritePng(std::ostream& out, const BgrRows& pixels, std::string_view recipe)
{
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.bits) throw std::invalid_argument("the picture is empty");
    PngImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.row = [&pixels](int y, uint8_t* rgb) {
        // Widened before multiplying, so that the offset into a large picture does not overflow
        // int.
        const uint8_t* row = pixels.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride);
        for (std::size_t i = 0; i < static_cast<std::size_t>(pixels.width) * kBytesPerPixel; i += kBytesPerPixel) {
            rgb[i] = row[i + 2];
            rgb[i + 1] = row[i + 1];
            rgb[i + 2] = row[i];
        }
    };
    image.keyword = kRecipeKeyword;
    image.text = recipe;
    WritePng(out, image);
}

void WritePng(std::ostream& out, const PngImage& image)
{
    if (image.width <= 0 || image.height <= 0 || !image.row) throw std::invalid_argument("the picture is empty");

    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kBytesPerPixel;
    Deflater data;
    std::vector<uint8_t> rgb(rowBytes), above(rowBytes, 0), trial, best;
    for (int y = 0; y < image.height; ++y) {
        image.row(y, rgb.data());
        unsigned long bestCost = Filter(0, rgb, above, best);
        for (uint8_t type = 1; type <= 4; ++type) {
            const unsigned long cost = Filter(type, rgb, above, trial);
            // Only a strictly lower cost wins, so among equals the lowest filter type stays.
            // Swapping keeps the better row without copying it.
            if (cost < bestCost) {
                bestCost = cost;
                best.swap(trial);
            }
        }
        data.Add(best.data(), best.size(), y + 1 == image.height);
        // The next row is predicted from this one's unfiltered bytes, so it is rgb that moves up,
        // not best.
        above.swap(rgb);
        rgb.resize(rowBytes);
    }

    out.write(kPngSignature.data(), static_cast<std::streamsize>(kPngSignature.size()));
    WriteChunk(out, "IHDR", Header(image));
    // The density has to come before the pixel data for readers to accept it.
    if (image.dotsPerInch > 0) WriteChunk(out, "pHYs", Density(image.dotsPerInch));
    if (!image.text.empty()) WriteChunk(out, "iTXt", CompressedText(image.keyword, image.text));
    const std::string_view packed = data.Packed();
    // 150000 packed bytes go out as chunks of 65536, 65536 and 18928.
    for (std::size_t at = 0; at < packed.size(); at += kDataChunk) WriteChunk(out, "IDAT", packed.substr(at, kDataChunk));
    WriteChunk(out, "IEND", "");
}

} // namespace rollograph
