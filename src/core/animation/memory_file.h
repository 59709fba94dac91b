#pragma once
// A file in memory that a muxer can go back in: written, read and sought at any offset, kept in
// chunks of 1 MiB so that growing it never copies what is already there. MP4 needs this to
// move its index in front of the frames once they are all known (+faststart), Matroska to write
// back its length and the place of its cues; the whole is then streamed out in order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace rollograph {

class MemoryFile {
public:
    // Writes `size` bytes at `offset`, zeros filling any gap up to it.
    void Write(uint64_t offset, const uint8_t* bytes, std::size_t size);
    // Reads up to `size` bytes at `offset`; returns how many (0 at or past the end).
    std::size_t Read(uint64_t offset, uint8_t* bytes, std::size_t size) const;
    uint64_t Size() const { return size_; }
    // Streams every byte to `out`, in order.
    void CopyTo(std::ostream& out) const;

private:
    static constexpr std::size_t kChunk = std::size_t { 1 } << 20;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    uint64_t size_ = 0;
};

} // namespace rollograph
