#include "app/io/atomic_file.h"
#include "app/io/file_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rollograph::io::ReadRegularFile;
using rollograph::io::WriteFileAtomically;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "rollograph-io-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }
    // Only the target is left in the folder: no temporary file stays behind.
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

TEST_F(FileIo, WriteThenReadRoundTrips)
{
    std::string why;
    const std::string bytes("a\0b\nrecipe", 10);
    ASSERT_TRUE(WriteFileAtomically(Path("f"), bytes, why)) << why;
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(ReadRegularFile(Path("f"), 100, why), bytes);
}

TEST_F(FileIo, ReadRefusesWhatIsNotARegularFileOrTooLarge)
{
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("big"), std::string(101, 'x'), why));
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        { Path("fifo"), "is a FIFO, not a regular file" },
        { dir_.string(), "is a folder" },
        { "/dev/null", "is a device, not a regular file" },
        { Path("missing"), "no such file or directory" },
        { Path("big"), "is larger than 100 bytes" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadRegularFile(c.path, 100, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

TEST_F(FileIo, AFailedWriteKeepsTheOldFile)
{
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(Path("f"), "old", why));
    rollograph::io::AtomicFile file(Path("f"));
    ASSERT_TRUE(file.Open(why)) << why;
    file.Stream() << "new, never committed";
    file.Discard();
    EXPECT_EQ(Contents(Path("f")), "old");
    EXPECT_EQ(Entries(), 1u);

    EXPECT_FALSE(WriteFileAtomically(dir_.string(), "x", why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(WriteFileAtomically(Path("no-such-folder/f"), "x", why));
    EXPECT_EQ(why, "no such file or directory");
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

} // namespace
