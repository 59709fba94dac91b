#include "io/file_read.h"

#include "core/numbers/size_text.h"
#include "io/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rollograph::io {
namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

} // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap, std::string& why)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once; the kind is then
    // checked on what was opened, not on the name, which may change in between.
    Descriptor file;
    do
        file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        // A socket cannot be opened at all (ENXIO): its kind says more than that reason does.
        const int error = errno;
        struct stat info { };
        why = error == ENXIO && ::stat(path.c_str(), &info) == 0 ? KindOf(info.st_mode) : OsReason(error);
        return std::nullopt;
    }
    struct stat info { };
    if (::fstat(file.fd, &info) != 0) {
        why = OsReason(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = KindOf(info.st_mode);
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > cap) {
        why = "it is larger than " + SizeText(cap);
        return std::nullopt;
    }
    // A regular file never blocks; the flag goes so that a slow file system reads as usual.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);

    // Sized to the file as it stood; a file that grows meanwhile is read up to one byte past
    // the cap, to see that it has.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > cap) break;
            bytes.resize(std::min(cap + 1, bytes.size() * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = OsReason(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > cap) {
        why = "it is larger than " + SizeText(cap);
        return std::nullopt;
    }
    bytes.resize(have);
    why.clear();
    return bytes;
}

} // namespace rollograph::io
