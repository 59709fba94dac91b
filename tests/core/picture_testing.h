#pragma once
// Page setups in a line, and reading back what the vector writers wrote: a PDF's content stream
// unpacked, and the numbers of an SVG's path data.

#include "core/figures/page_setup.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph::testing_picture {

inline PageSetup PaperSetup(Paper paper, double figureMm, double marginMm = 0, bool landscape = false)
{
    PageSetup s;
    s.paper = paper;
    s.figureWidthMm = figureMm;
    s.marginMm = marginMm;
    s.landscape = landscape;
    return s;
}

inline std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The bytes between "stream\n" and "\nendstream" of the first stream after `dictionary`.
inline std::string StreamAfter(const std::string& pdf, const std::string& dictionary)
{
    const std::size_t at = pdf.find(dictionary);
    if (at == std::string::npos) return { };
    const std::size_t data = pdf.find("stream\n", at) + 7;
    return pdf.substr(data, pdf.find("\nendstream", data) - data);
}

// A zlib stream unpacked; empty (and a test failure) when it is not one.
inline std::string Inflate(const std::string& packed)
{
    std::string out;
    z_stream z { };
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    inflateEnd(&z);
    return out;
}

// The page's content stream of a PDF the writer made, unpacked.
inline std::string PdfContent(const std::string& pdf) { return Inflate(StreamAfter(pdf, "/Filter /FlateDecode >>")); }

// The x, y pairs of an SVG path's data ("M x y L x y x y ..." or with "C").
inline std::vector<std::pair<double, double>> PathPoints(const std::string& d)
{
    std::istringstream in(d);
    std::vector<std::pair<double, double>> points;
    std::string word;
    while (in >> word) {
        if (word == "M" || word == "L" || word == "C") continue;
        double y = 0;
        in >> y;
        points.emplace_back(std::stod(word), y);
    }
    return points;
}

// The d attributes of the paths inside the layer with id `layer`, in order.
inline std::vector<std::string> LayerPaths(const std::string& svg, const std::string& layer)
{
    std::vector<std::string> paths;
    const std::size_t begin = svg.find("<g id=\"" + layer + "\"");
    if (begin == std::string::npos) return paths;
    const std::size_t end = svg.find("</g>", begin);
    for (std::size_t at = svg.find("<path d=\"", begin); at < end; at = svg.find("<path d=\"", at + 1)) {
        const std::size_t data = at + 9;
        paths.push_back(svg.substr(data, svg.find('"', data) - data));
    }
    return paths;
}

} // namespace rollograph::testing_picture
