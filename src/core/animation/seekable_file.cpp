/*
 * Gathers a stream's characters in a 64 KiB buffer and appends them to the file when it fills or
 * the stream is flushed.
 */
#include "core/animation/seekable_file.h"

namespace rollograph {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

} // namespace

AppendingBuffer::AppendingBuffer(SeekableFile& file) : file_(file), space_(kBufferSize)
{
    setp(space_.data(), space_.data() + space_.size());
}

// What is still buffered is the stream's owner's to flush; a file being discarded needs none.
AppendingBuffer::~AppendingBuffer() = default;

bool AppendingBuffer::Drain()
{
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    if (!failed_ && n > 0)
        failed_ = !file_.WriteAt(file_.Size(), reinterpret_cast<const uint8_t*>(pbase()), n);
    // Emptied even after a refusal: those bytes are dropped, and failed_ stays set.
    setp(space_.data(), space_.data() + space_.size());
    return !failed_;
}

AppendingBuffer::int_type AppendingBuffer::overflow(int_type c)
{
    if (!Drain()) return traits_type::eof();
    // Called with eof, there is no character to store; not_eof still reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int AppendingBuffer::sync() { return Drain() ? 0 : -1; }

} // namespace rollograph
