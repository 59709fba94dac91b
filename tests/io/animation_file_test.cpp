// Saved animations on the disk: every format streamed into the atomic write's temporary file
// (the videos going back in it for their index) carries its recipe back to the figure reader; a full disk or a
// refused recipe leaves the old file whole and no temporary file behind.

#include "io/animation_file.h"
#include "io/atomic_file.h"
#include "io/file_read.h"
#include "io/picture_files.h"
#include "core/recipe/recipe.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace rollograph;

constexpr const char* kShort = "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n";  // 20 frames

class AnimationFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.File(name); }
    std::size_t Entries() const { return dir_.Entries(); }

    support::TempFolder dir_;
};

TEST_F(AnimationFile, EveryFormatCarriesItsRecipeBackFromTheDisk)
{
    for (const AnimationFormat format : { AnimationFormat::Gif, AnimationFormat::WebM, AnimationFormat::Mp4 }) {
        const std::string path = Path("figure" + std::string(AnimationExtension(format)));
        std::string why;
        ASSERT_TRUE(io::WriteAnimationFile(path, kShort, format, {}, why)) << why;
        // Read back as Open Figure and --from read every figure file.
        const std::optional<Recipe> recipe = io::ReadFigureFile(path, why);
        ASSERT_TRUE(recipe) << path << ": " << why;
        EXPECT_EQ(WriteRecipe(recipe->commands), kShort) << path;
    }
    EXPECT_EQ(Entries(), 3u);
}

// A file-size limit stands in for a full disk, hit early and late in the file: the system's
// reason comes back, the old file stays, and no temporary file is left.
TEST_F(AnimationFile, AFullDiskOrARefusedRecipeKeepsTheOldFile)
{
    const std::string path = Path("figure");
    std::string why;
    ASSERT_TRUE(io::WriteFileAtomically(path, "old", why));
    io::IgnoreFileSizeSignal();
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const AnimationFormat format : { AnimationFormat::Gif, AnimationFormat::WebM, AnimationFormat::Mp4 }) {
        for (const rlim_t room : { rlim_t { 2000 }, rlim_t { 20000 } }) {
            rlimit small = saved;
            small.rlim_cur = room;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            const bool written = io::WriteAnimationFile(path, kShort, format, {}, why);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            EXPECT_FALSE(written) << AnimationExtension(format) << " in " << room << " bytes";
            EXPECT_EQ(why, "file too large") << AnimationExtension(format) << " in " << room << " bytes";
        }
    }
    EXPECT_FALSE(io::WriteAnimationFile(path, "rollograph-recipe 1\nSetting\n", AnimationFormat::Mp4, {}, why));
    EXPECT_EQ(why, kNoAnimationFrames);
    EXPECT_EQ(io::ReadRegularFile(path, 100, why), std::optional<std::string>("old"));
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
