#pragma once
// Writing a file so that it appears whole or not at all. The bytes go to a temporary file in
// the target's folder, are flushed to the disk, and only then take the target's name; a
// failure at any step, or an AtomicFile dropped without Commit, removes the temporary file and
// leaves whatever stood at the target untouched. A target that is a symbolic link is written
// through it; a new file gets the permissions the umask allows, a replaced one keeps its own.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace rollograph::io {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file. On failure false, and `why` gives the operating system's reason
    // or the target's fault ("is a folder"), in lower case.
    bool Open(std::string& why);
    // Buffered output to the temporary file; a failed write sets the stream's badbit, and
    // Commit reports its reason.
    std::ostream& Stream();
    // Flushes, syncs and renames. On failure false with the reason; the target is untouched.
    bool Commit(std::string& why);
    // Removes the temporary file now; the target is untouched.
    void Discard();

    const std::string& Path() const { return path_; }

private:
    class Buffer;
    std::string path_;     // as given
    std::string target_;   // the file that is replaced (a link's target)
    std::string temp_;     // the temporary file while open
    int fd_ = -1;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Writes `bytes` to `path` atomically, as AtomicFile does. On failure false and `why`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

} // namespace rollograph::io
