#pragma once
// UTF-8 as every reader of untrusted text checks it: no overlong forms, no surrogates, nothing
// past U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rollograph {

// The code point that starts at text[i], advancing i past it; -1 (i unchanged) when the bytes
// there are not UTF-8. i < text.size().
int32_t DecodeUtf8(std::string_view text, std::size_t& i);

// True when the whole of `text` is UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of `cp`, a Unicode scalar value (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, uint32_t cp);

} // namespace rollograph
