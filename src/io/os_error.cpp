#include "io/os_error.h"

#include <cctype>
#include <cstring>

namespace rollograph::io {

std::string OsReason(int error)
{
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    char buffer[256];
    std::string text = ::strerror_r(error, buffer, sizeof buffer);
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        !std::isupper(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace rollograph::io
