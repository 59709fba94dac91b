/*
 * Maps a flat range of offsets onto equal chunks: the quotient by kChunk picks the chunk, the
 * remainder the place in it. size_, not the chunks' capacity, bounds what is read back.
 */
#include "core/animation/memory_file.h"

#include <algorithm>
#include <cstring>

namespace rollograph {

bool MemoryFile::WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size)
{
    const uint64_t end = offset + size;
    while (chunks_.size() * kChunk < end) chunks_.push_back(std::make_unique<uint8_t[]>(kChunk));  // zeroed
    for (uint64_t at = offset; at < end;) {
        const std::size_t within = static_cast<std::size_t>(at % kChunk);
        // Each copy stops at the chunk's border: 10 bytes at offset 1048570 go as 6 into chunk 0,
        // then 4 into chunk 1.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(kChunk - within, end - at));
        std::memcpy(chunks_[static_cast<std::size_t>(at / kChunk)].get() + within, bytes + (at - offset), n);
        at += n;
    }
    // Rewriting earlier bytes must not shorten the file.
    size_ = std::max(size_, end);
    return true;
}

std::size_t MemoryFile::ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size)
{
    // Past the end, the unsigned end - offset below would wrap round.
    if (offset >= size_) return 0;
    const uint64_t end = std::min<uint64_t>(size_, offset + size);
    for (uint64_t at = offset; at < end;) {
        const std::size_t within = static_cast<std::size_t>(at % kChunk);
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(kChunk - within, end - at));
        std::memcpy(bytes + (at - offset), chunks_[static_cast<std::size_t>(at / kChunk)].get() + within, n);
        at += n;
    }
    return static_cast<std::size_t>(end - offset);
}

std::string MemoryFile::Bytes() const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size_));
    for (uint64_t at = 0; at < size_; at += kChunk) {
        // The last chunk counts only up to size_.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(kChunk, size_ - at));
        bytes.append(reinterpret_cast<const char*>(chunks_[static_cast<std::size_t>(at / kChunk)].get()), n);
    }
    return bytes;
}

} // namespace rollograph
