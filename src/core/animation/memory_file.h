#pragma once
// A file in memory that a muxer can go back in (seekable_file.h): written, read and sought at
// any offset, kept in chunks of 1 MiB so that growing it never copies what is already there.
// For the tests and tools that want a saved animation's bytes without a file on the disk.

#include "core/animation/seekable_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rollograph {

class MemoryFile final : public SeekableFile {
public:
    // Never fails.
    bool WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size) override;
    std::size_t ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size) override;
    uint64_t Size() const override { return size_; }
    // Every byte, in order.
    std::string Bytes() const;

private:
    static constexpr std::size_t kChunk = std::size_t { 1 } << 20;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    uint64_t size_ = 0;
};

} // namespace rollograph
