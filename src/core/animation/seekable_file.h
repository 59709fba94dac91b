#pragma once
// A file that its writer can go back in: written and read at any offset. The video muxers need
// one, since MP4 moves its index in front of the frames once they are all known (+faststart)
// and Matroska writes back its length and the place of its cues. The program and the twin hand
// the savers the temporary file of an atomic write (app/io/animation_file.h), so that the
// encoded frames go to the disk as they come; the tests a file in memory (memory_file.h).

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <vector>

namespace rollograph {

class SeekableFile {
public:
    virtual ~SeekableFile() = default;
    // Writes the `size` bytes at `offset`, zeros filling any gap before it. False when the file
    // cannot take them: it keeps its own reason, and the writer is to stop.
    virtual bool WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size) = 0;
    // Reads up to `size` bytes at `offset`; returns how many: fewer only at the end, 0 at or
    // past it or when the file cannot be read.
    virtual std::size_t ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size) = 0;
    // One past the last byte written.
    virtual uint64_t Size() const = 0;
};

// An output stream's buffer that appends to a SeekableFile, for the writers that write in order
// (GIF, SVG). A write the file refuses sets the stream's badbit, and nothing more is written.
class AppendingBuffer final : public std::streambuf {
public:
    explicit AppendingBuffer(SeekableFile& file);
    ~AppendingBuffer() override;
    AppendingBuffer(const AppendingBuffer&) = delete;
    AppendingBuffer& operator=(const AppendingBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    SeekableFile& file_;
    bool failed_ = false;
    std::vector<char> space_;
};

} // namespace rollograph
