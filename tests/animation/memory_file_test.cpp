// The file in memory the muxers write, read and seek in: writes across its 1 MiB chunks, gaps
// filled with zeros, overwrites, reads at and past the end; and the stream that appends to a
// seekable file, up to a write the file refuses.

#include "animation_testing.h"

#include "core/animation/memory_file.h"
#include "core/animation/seekable_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace rollograph {
namespace {

using testing::FullFile;

constexpr uint64_t kMiB = uint64_t { 1 } << 20;

void Write(MemoryFile& file, uint64_t offset, const std::string& text)
{
    file.WriteAt(offset, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Read(MemoryFile& file, uint64_t offset, std::size_t size)
{
    std::string out(size, '?');
    out.resize(file.ReadAt(offset, reinterpret_cast<uint8_t*>(out.data()), size));
    return out;
}

TEST(MemoryFile, WritesAndReadsAcrossChunksWithGapsOfZeros)
{
    MemoryFile file;
    Write(file, kMiB - 3, "abcdef");  // across the first boundary, after a gap
    EXPECT_EQ(file.Size(), kMiB + 3);
    EXPECT_EQ(Read(file, kMiB - 5, 8), std::string("\0\0abcdef", 8));
    EXPECT_EQ(Read(file, 0, 4), std::string(4, '\0'));

    Write(file, kMiB - 1, "XY");  // an overwrite inside, the size stays
    EXPECT_EQ(file.Size(), kMiB + 3);
    EXPECT_EQ(Read(file, kMiB - 3, 6), "abXYef");

    Write(file, 3 * kMiB, "z");  // a whole chunk of gap
    EXPECT_EQ(file.Size(), 3 * kMiB + 1);
    EXPECT_EQ(Read(file, 2 * kMiB, 2), std::string(2, '\0'));

    EXPECT_EQ(Read(file, 3 * kMiB, 10), "z");  // cut at the end
    EXPECT_EQ(Read(file, 3 * kMiB + 1, 10), "");
    EXPECT_EQ(Read(file, 9 * kMiB, 10), "");
}

TEST(MemoryFile, CopiesEveryByteInOrder)
{
    MemoryFile file;
    std::string expected(2 * kMiB + 7, '\0');
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i * 7 + i / 1000);
    Write(file, 0, expected.substr(0, kMiB + 1));
    Write(file, kMiB + 1, expected.substr(kMiB + 1));
    EXPECT_TRUE(file.Bytes() == expected);
}

TEST(AppendingBuffer, AppendsInOrderAndStopsAtTheFirstRefusal)
{
    const std::string block(100000, 'x');  // more than the buffer holds
    {
        FullFile file(1 << 20);
        AppendingBuffer buffer(file);
        std::ostream out(&buffer);
        out << "abc" << block << "def";
        out.flush();
        EXPECT_TRUE(out.good());
        EXPECT_TRUE(file.kept.Bytes() == "abc" + block + "def");
    }
    {
        FullFile file(50000);
        AppendingBuffer buffer(file);
        std::ostream out(&buffer);
        out << block;
        out.flush();
        EXPECT_TRUE(out.bad());
        const int writes = file.writes;
        out.clear();
        out << block << std::flush;  // refused without asking the file again
        EXPECT_TRUE(out.bad());
        EXPECT_EQ(file.writes, writes);
        EXPECT_EQ(file.Size(), 0u);
    }
}

} // namespace
} // namespace rollograph
