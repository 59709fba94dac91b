/*
 * Keeps one growable zero-filled block, through mmap and mremap on Linux and the C heap elsewhere.
 * Growing may move the block, so pointers taken from Data() earlier must be fetched again.
 */
#include "core/figures/big_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rollograph {

#if defined(__linux__)

BigBuffer::~BigBuffer()
{
    if (data_ != nullptr) munmap(data_, bytes_);
}

void BigBuffer::Grow(std::size_t bytes)
{
    if (bytes <= bytes_) return;
    void* data = data_ == nullptr ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                  : mremap(data_, bytes_, bytes, MREMAP_MAYMOVE);
    // A failed mremap leaves the old mapping in place, and the members still describe it.
    if (data == MAP_FAILED) throw std::bad_alloc();
    data_ = data;
    bytes_ = bytes;
    constexpr std::uintptr_t kHuge = std::uintptr_t { 1 } << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds inwards to whole 2 MiB stretches: 4 MiB starting at address 3 MiB gives 4 to 6 MiB.
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1), last = (begin + bytes) & ~(kHuge - 1);
    // Only a hint: refused, the buffer works with ordinary pages.
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

#else

BigBuffer::~BigBuffer() { std::free(data_); }

void BigBuffer::Grow(std::size_t bytes)
{
    if (bytes <= bytes_) return;
    void* data = std::realloc(data_, bytes);
    if (data == nullptr) throw std::bad_alloc();
    // realloc leaves the added tail unset, so only that part is cleared.
    std::memset(static_cast<char*>(data) + bytes_, 0, bytes - bytes_);
    data_ = data;
    bytes_ = bytes;
}

#endif

} // namespace rollograph
