#pragma once
// Text output shared by the vector picture writers: a buffered sink that counts the bytes it
// has passed on, and numbers without exponents.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace rollograph {

// `value` with at most `decimals` decimals, fixed point, without trailing zeros or a minus
// sign on zero.
std::string DecimalText(double value, int decimals);

// Collects text and hands it to `out` in large chunks. Flush() at the end; the destructor
// does not flush (an exception part-way leaves the output short, never half a chunk late).
class PictureSink {
public:
    explicit PictureSink(std::ostream& out);

    std::string& Text() { return buffer_; }
    PictureSink& operator<<(std::string_view text)
    {
        buffer_ += text;
        return *this;
    }
    // Two decimals, fixed point, no exponent: "12.50", "-0.25".
    PictureSink& Number(double value);
    // At most `decimals` decimals, without trailing zeros: "132.2917", "500", "-0.5".
    PictureSink& Decimal(double value, int decimals);
    // Bytes written so far, counting those still in the buffer.
    uint64_t Offset() const { return passed_ + buffer_.size(); }
    // Passes the buffer on when it has grown past a chunk; call between small pieces.
    void Spill()
    {
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush();

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
    uint64_t passed_ = 0;
};

} // namespace rollograph
