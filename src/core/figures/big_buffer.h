#pragma once
// Raw memory for large buffers that grow and fill page by page (a trace's points, a page's
// squares). On Linux it is mapped directly: growing remaps the pages instead of copying them,
// new memory reads as zeros, and whole 2 MiB stretches are offered huge pages, since a fault
// for every 4 KiB page cost as much as filling it. Elsewhere it is realloc's.

#include <cstddef>

namespace rollograph {

class BigBuffer {
public:
    BigBuffer() = default;
    ~BigBuffer();
    BigBuffer(const BigBuffer&) = delete;
    BigBuffer& operator=(const BigBuffer&) = delete;

    void* Data() const { return data_; }
    std::size_t Bytes() const { return bytes_; }
    // Grows to `bytes` (when larger), keeping the contents; the bytes added are zero. Throws
    // std::bad_alloc, leaving the buffer as it was.
    void Grow(std::size_t bytes);

private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};

} // namespace rollograph
