#pragma once
// Writing a file so that it appears whole or not at all. The bytes go to a temporary file in
// the target's folder, are flushed to the disk, and only then take the target's name; a
// failure at any step, or an AtomicFile dropped without Commit, removes the temporary file and
// leaves whatever stood at the target untouched. A target that is a symbolic link is written
// through it; a new file gets the permissions the umask allows, a replaced one keeps its own.
//
// A file that cannot be written whole is an error with the operating system's reason ("no
// space left on device", "file too large"), never a truncated file under the target's name.
// Where a size limit (ulimit -f) would end the process with SIGXFSZ, the program ignores that
// signal so that the limit shows as such an error.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // or the target's fault ("it is a folder"), in lower case.
    bool Open(std::string& why);
    // Buffered output to the temporary file; a failed write sets the stream's badbit, and
    // Commit reports its reason.
    std::ostream& Stream();
    // Called before each block of the stream's bytes goes to the file, on the writing thread:
    // the place for a long write to be cancelled. An exception from it fails the write (every
    // later byte is refused at once, so the writer soon returns) and Commit throws it on.
    void SetBlockHook(std::function<void()> hook);
    // Writes or reads at any offset of the temporary file, for a writer that goes back in what
    // it wrote (a video's index). A file is written either through these or through the
    // stream, never both. A failed write is kept: WriteAt returns false from then on, and
    // Commit reports the reason. ReadAt returns how many bytes it read, 0 at or past the end.
    bool WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size);
    std::size_t ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size);
    // One past the last byte written at an offset.
    uint64_t Size() const { return size_; }
    // The reason of the first failed write, in lower case; empty while none has failed.
    std::string WriteFault() const;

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
    uint64_t size_ = 0;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Writes `bytes` to `path` atomically, as AtomicFile does. On failure false and `why`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

// Writes to `path` atomically whatever `write` puts into the stream. `write` returns false with
// its reason to refuse (the target is then untouched); an exception from it, or from a block
// hook it set, leaves this function the same way.
using StreamWriter = std::function<bool(AtomicFile& file, std::string& why)>;
bool WriteFileAtomically(const std::string& path, const StreamWriter& write, std::string& why);

// Makes a file-size limit (ulimit -f) fail a write with "file too large" instead of ending the
// process with SIGXFSZ. Call once, early in main().
void IgnoreFileSizeSignal();

// For a process that ends at once while files may be being written on other threads: removes
// every temporary file that has not taken its target's name yet, and from now on refuses to
// make new ones ("the program is ending"). A write that was about to take its name fails.
void AbandonTemporaryFiles();

} // namespace rollograph::io
