/*
 * Writes a file under a temporary name beside its target and renames it into place once its bytes
 * are on the disk. Open makes the temporary file, the bytes come through the buffered stream or
 * through WriteAt, and Commit finishes; Discard, which the destructor also calls, undoes whatever
 * was not committed. Both ways of writing keep their first error in Buffer, where Commit and
 * WriteFault find it. A process-wide list of temporary paths, guarded by its mutex, lets
 * AbandonTemporaryFiles remove them while other threads are still writing.
 */
#include "io/atomic_file.h"

#include "io/os_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <csignal>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rollograph::io {

// Buffered writes to a descriptor; the first failure is kept and every later write refused.
class AtomicFile::Buffer final : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd), space_(kSize)
    {
        setp(space_.data(), space_.data() + space_.size());
    }
    int Error() const { return error_; }
    // A write past the buffer (AtomicFile::WriteAt) failed with `error`.
    void Fail(int error)
    {
        if (error_ == 0) error_ = error;
    }
    // The exception the block hook threw, if it did.
    std::exception_ptr Interruption() const { return interruption_; }
    void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }
    bool Drain()
    {
        // The hook runs only when bytes are waiting, so draining an empty buffer cannot cancel
        // anything.
        if (error_ == 0 && hook_ && pptr() > pbase()) {
            try {
                hook_();
            } catch (...) {
                // Kept rather than let through, because an ostream swallows exceptions from its
                // buffer and just sets badbit. ECANCELED then stops the writes, and Commit
                // rethrows what is stored.
                interruption_ = std::current_exception();
                error_ = ECANCELED;
            }
        }
        const char* p = pbase();
        while (error_ == 0 && p < pptr()) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            // A write that takes nothing without an error counts as EIO, or the loop might never
            // end.
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                break;
            }
            p += n;
        }
        // Emptied after a failure as well: the bytes are dropped, and error_ makes each later
        // Drain fail.
        setp(space_.data(), space_.data() + space_.size());
        return error_ == 0;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        // Called with eof there is no character to store, only the buffer to drain.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    static constexpr std::size_t kSize = 1 << 16;
    int fd_;
    int error_ = 0;
    std::function<void()> hook_;
    std::exception_ptr interruption_;
    std::vector<char> space_;
};

namespace {

// The temporary files of the process that have not taken their names yet. Never destroyed:
// threads may still write while the process ends.
struct Temporaries {
    std::mutex mutex;
    std::vector<std::string> paths;
    // Never goes back to false: once set, Open and Commit refuse for the rest of the process.
    bool abandoned = false;
};

Temporaries& Pending()
{
    static Temporaries* temporaries = new Temporaries;
    return *temporaries;
}

constexpr const char* kEnding = "the program is ending";

// The process's umask, read without changing it (umask() itself sets it, racing other threads).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text after the six characters of the label: "0022" gives 022, and a
        // new file then gets 0666 & ~022 = 0644.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// "a/b.svg" gives "a", "/b.svg" gives "/" and "b.svg" gives ".". The temporary file goes there
// because a rename cannot cross file systems.
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the rename itself durable: the folder's entry goes to the disk too.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported: the file already has its name by now, so Commit still succeeds.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) { }

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(std::string& why)
{
    // Opening again drops an unfinished earlier attempt first.
    Discard();
    if (path_.empty()) {
        why = "no file name was given";
        return false;
    }
    target_ = path_;
    // A link is written through: the file it names is replaced, the link stays.
    struct stat info { };
    // mkostemp creates the file for its owner alone, so the mode is worked out here and set with
    // fchmod below. This value is for a new file; an existing target's own bits replace it.
    mode_t mode = 0666 & ~CurrentUmask();
    if (::lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path_.c_str(), resolved)) target_ = resolved;
    }
    if (::stat(target_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            why = "it is a folder";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            why = "it is not a regular file";
            return false;
        }
        mode = info.st_mode & 07777;
    }
    // For "out/a.svg" this is "out/.a.svg.XXXXXX"; mkostemp overwrites the X's in place, so the
    // string then holds the real name.
    std::string pattern = Folder(target_) + "/." + Name(target_) + ".XXXXXX";
    {
        Temporaries& pending = Pending();
        // Held over both the creation and the listing, so that AbandonTemporaryFiles cannot run
        // between them and miss the file.
        const std::lock_guard lock(pending.mutex);
        if (pending.abandoned) {
            why = kEnding;
            return false;
        }
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            why = OsReason(errno);
            return false;
        }
        pending.paths.push_back(pattern);
    }
    temp_ = pattern;
    size_ = 0;
    ::fchmod(fd_, mode);
    // The stream keeps a bare pointer to the buffer, so the buffer is made first and, in Commit
    // and Discard, dropped last.
    buffer_ = std::make_unique<Buffer>(fd_);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    return true;
}

// Valid only between a successful Open and the Commit or Discard that ends it; the pointer is not
// checked.
std::ostream& AtomicFile::Stream() { return *stream_; }

bool AtomicFile::WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size)
{
    if (fd_ < 0 || buffer_->Error() != 0) return false;
    for (std::size_t done = 0; done < size;) {
        // pwrite leaves the descriptor's own position alone and bypasses the buffer. It may write
        // only part, so the loop goes on from what is done.
        const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            buffer_->Fail(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Writing back into the file must not shrink the size: 4 bytes at offset 8 of a 100-byte file
    // leave it at 100.
    size_ = std::max(size_, offset + size);
    return true;
}

std::size_t AtomicFile::ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size)
{
    if (fd_ < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // An error ends the read just as the end of the file does; the caller sees only a short
        // count.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string AtomicFile::WriteFault() const
{
    // A cancelled write is left out, since ECANCELED is this class's own mark and not a reason
    // from the system.
    return buffer_ && buffer_->Error() != 0 && buffer_->Error() != ECANCELED ? OsReason(buffer_->Error()) : std::string();
}

void AtomicFile::SetBlockHook(std::function<void()> hook)
{
    // The hook lives in the buffer that Open makes, so setting one before Open has no effect, and
    // a new Open needs it set again.
    if (buffer_) buffer_->SetHook(std::move(hook));
}

bool AtomicFile::Commit(std::string& why)
{
    if (fd_ < 0) {
        why = "the file was not opened";
        return false;
    }
    int error = 0;
    if (!buffer_->Drain()) error = buffer_->Error();
    if (const std::exception_ptr interruption = buffer_->Interruption()) {
        Discard();
        std::rethrow_exception(interruption);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // a file with missing contents.
    if (error == 0 && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    // Cleared even when close failed, so that Discard does not close a number another thread may
    // have been given since.
    fd_ = -1;
    if (error == 0) {
        // Under the lock, so that abandoning the temporary files either removes this one first
        // (the rename then fails) or finds it already renamed.
        Temporaries& pending = Pending();
        const std::lock_guard lock(pending.mutex);
        if (pending.abandoned) {
            why = kEnding;
            return false;
        }
        if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            error = errno;
        } else {
            std::erase(pending.paths, temp_);
            // With no temporary name left, the destructor's Discard has nothing to unlink.
            temp_.clear();
        }
    }
    // The lock has been released by here; Discard takes the same mutex, which a thread cannot lock
    // twice.
    if (error != 0) {
        why = OsReason(error);
        Discard();
        return false;
    }
    stream_.reset();
    buffer_.reset();
    SyncFolder(Folder(target_));
    return true;
}

void AtomicFile::Discard()
{
    stream_.reset();
    buffer_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temp_.empty()) return;
    Temporaries& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    // After abandonment the files are already unlinked and the list is empty, so only the name is
    // forgotten.
    if (!pending.abandoned) {
        ::unlink(temp_.c_str());
        std::erase(pending.paths, temp_);
    }
    temp_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& why)
{
    AtomicFile file(path);
    if (!file.Open(why)) return false;
    // The stream's state needs no check here: Commit reports the error the buffer kept.
    file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.Commit(why);
}

bool WriteFileAtomically(const std::string& path, const StreamWriter& write, std::string& why)
{
    AtomicFile file(path);
    if (!file.Open(why)) return false;
    // On a refusal or an exception the destructor of file removes the temporary file.
    if (!write(file, why)) return false;
    return file.Commit(why);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void AbandonTemporaryFiles()
{
    Temporaries& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    pending.abandoned = true;
    // Threads still writing keep valid descriptors; their bytes go to a file that no longer has a
    // name.
    for (const std::string& path : pending.paths) ::unlink(path.c_str());
    pending.paths.clear();
}

} // namespace rollograph::io
