#include "io/atomic_file.h"
#include "io/file_read.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rollograph::io::AtomicFile;
using rollograph::io::ReadRegularFile;
using rollograph::io::WriteFileAtomically;

class FileIo : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir_.File(name); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }
    // Only the target is left in the folder: no temporary file stays behind.
    std::size_t Entries() const { return dir_.Entries(); }

    rollograph::support::TempFolder dir_;
};

TEST_F(FileIo, WriteThenReadRoundTrips)
{
    std::string why;
    const std::string bytes("a\0b\nrecipe", 10);
    ASSERT_TRUE(WriteFileAtomically(Path("f"), bytes, why)) << why;
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(ReadRegularFile(Path("f"), 100, why), bytes);
    ASSERT_TRUE(WriteFileAtomically(Path("empty"), "", why)) << why;
    EXPECT_EQ(ReadRegularFile(Path("empty"), 100, why), "");
}

// What is not a regular file is refused from its kind alone, before anything is read: a FIFO
// without a writer would otherwise block the reader for good. Each read runs on a thread of its
// own so that a reader that blocks fails the test instead of hanging it.
TEST_F(FileIo, ReadRefusesWhatIsNotARegularFileOrTooLarge)
{
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("big"), std::string(101, 'x'), why));
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        { Path("fifo"), "it is a FIFO, not a regular file" },
        { socketPath, "it is a socket, not a regular file" },
        { dir_.Path().string(), "it is a folder" },
        { "/dev/null", "it is a device, not a regular file" },
        { "/dev/zero", "it is a device, not a regular file" },
        { Path("missing"), "no such file or directory" },
        { Path("big"), "it is larger than 100 bytes" },
    };
    for (const auto& c : cases) {
        auto read = std::make_shared<std::promise<std::string>>();
        std::future<std::string> answer = read->get_future();
        std::thread([read, path = c.path] {
            std::string reason;
            const auto bytes = ReadRegularFile(path, 100, reason);
            read->set_value(bytes ? "read " + std::to_string(bytes->size()) + " bytes" : reason);
        }).detach();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.path << " blocked";
        EXPECT_EQ(answer.get(), c.why) << c.path;
    }
    ::close(listener);
}

TEST_F(FileIo, AFailedWriteKeepsTheOldFile)
{
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("f"), "old", why));
    AtomicFile file(Path("f"));
    ASSERT_TRUE(file.Open(why)) << why;
    file.Stream() << "new, never committed";
    file.Discard();
    EXPECT_EQ(Contents(Path("f")), "old");
    EXPECT_EQ(Entries(), 1u);

    EXPECT_FALSE(WriteFileAtomically(dir_.Path().string(), "x", why));
    EXPECT_EQ(why, "it is a folder");
    EXPECT_FALSE(WriteFileAtomically(Path("no-such-folder/f"), "x", why));
    EXPECT_EQ(why, "no such file or directory");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(WriteFileAtomically(Path("fifo"), "x", why));
    EXPECT_EQ(why, "it is not a regular file");
}

// A file-size limit stands in for a full disk: the write fails with the system's reason and
// the file that was there stays as it was, whole.
TEST_F(FileIo, ADiskFullWriteKeepsTheOldFile)
{
    std::string why;
    const std::string old(3000, 'o');
    ASSERT_TRUE(WriteFileAtomically(Path("f"), old, why)) << why;
    rollograph::io::IgnoreFileSizeSignal();
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomically(Path("f"), std::string(100000, 'n'), why);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, "file too large");
    EXPECT_EQ(Contents(Path("f")), old);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileIo, ReplacingKeepsPermissionsAndWritesThroughALink)
{
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("f"), "old", why));
    ASSERT_EQ(::chmod(Path("f").c_str(), 0640), 0);
    fs::create_symlink(Path("f"), Path("link"));
    ASSERT_TRUE(WriteFileAtomically(Path("link"), "new", why)) << why;
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(Contents(Path("f")), "new");
    EXPECT_EQ(fs::status(Path("f")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A writer that refuses, or one whose block hook throws (a cancelled save), leaves the old file;
// the hook's exception comes out of the write.
TEST_F(FileIo, ARefusedOrInterruptedWriteKeepsTheOldFile)
{
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("f"), "old", why));
    EXPECT_FALSE(WriteFileAtomically(
        Path("f"),
        [](AtomicFile& file, std::string& reason) {
            file.Stream() << "half";
            reason = "the writer refused";
            return false;
        },
        why));
    EXPECT_EQ(why, "the writer refused");

    struct Cancelled { };
    int blocks = 0;
    const auto interrupted = [&] {
        WriteFileAtomically(
            Path("f"),
            [&](AtomicFile& file, std::string&) {
                file.SetBlockHook([&] {
                    if (++blocks == 3) throw Cancelled {};
                });
                for (int k = 0; k < 1000000 && file.Stream(); ++k) file.Stream() << "a long line of the picture\n";
                return true;
            },
            why);
    };
    EXPECT_THROW(interrupted(), Cancelled);
    EXPECT_EQ(blocks, 3);  // the writer saw its stream fail at once and stopped
    EXPECT_EQ(Contents(Path("f")), "old");
    EXPECT_EQ(Entries(), 1u);
}

// Ending the process at once while a file is half written (Exit during a save): the temporary
// file goes, the target stays, and no new write starts. Irreversible, so in a child process.
TEST_F(FileIo, AbandoningRemovesTemporaryFilesAndRefusesNewOnes)
{
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("f"), "old", why));
    EXPECT_EXIT(
        {
            AtomicFile file(Path("f"));
            if (!file.Open(why)) std::_Exit(2);
            file.Stream() << "new";
            if (Entries() != 2) std::_Exit(3);
            rollograph::io::AbandonTemporaryFiles();
            if (Entries() != 1 || Contents(Path("f")) != "old") std::_Exit(4);
            if (file.Commit(why) || why != "the program is ending") std::_Exit(5);
            if (WriteFileAtomically(Path("g"), "x", why) || why != "the program is ending") std::_Exit(6);
            std::_Exit(Entries() == 1 && Contents(Path("f")) == "old" ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
