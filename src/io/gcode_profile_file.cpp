/*
 * Reads a G-code profile by passing a capped file read to the parser, each giving its own reason
 * in `why`.
 */
#include "io/gcode_profile_file.h"

#include "io/file_read.h"

namespace rollograph::io {

std::optional<GcodeProfile> ReadGcodeProfileFile(const std::string& path, std::string& why)
{
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxGcodeProfileBytes, why);
    if (!bytes) return std::nullopt;
    return ReadGcodeProfile(*bytes, why);
}

} // namespace rollograph::io
