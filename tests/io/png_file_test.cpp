// The one PNG writer: its pixels and recipe read back by Qt's decoder (an independent reader)
// and by the program's own figure reader.

#include "io/file_read.h"
#include "io/picture_files.h"
#include "core/animation/figure_file.h"
#include "support/temp_folder.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace rollograph::io {
namespace {

namespace fs = std::filesystem;

// Rows of blue, green, red padded to whole words, as the plane's bitmap keeps them.
struct Picture {
    Picture(int w, int h) : width(w), height(h), stride((3 * w + 3) / 4 * 4)
    {
        bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0xEE);
    }
    void Set(int x, int y, QColor c)
    {
        uint8_t* p = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<uint8_t>(c.blue());
        p[1] = static_cast<uint8_t>(c.green());
        p[2] = static_cast<uint8_t>(c.red());
    }
    QColor At(int x, int y) const
    {
        const uint8_t* p = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + 3 * static_cast<std::size_t>(x);
        return QColor(p[2], p[1], p[0]);
    }
    BgrRows Rows() const { return { bits.data(), width, height, stride }; }

    int width, height, stride;
    std::vector<uint8_t> bits;
};

class PngFile : public ::testing::Test {
protected:
    // The picture written and read back by Qt, pixel for pixel the same.
    void ExpectRoundTrip(const Picture& picture, const std::string& recipe)
    {
        std::string why;
        ASSERT_TRUE(WritePngFile(path_, picture.Rows(), recipe, why)) << why;
        const QImage image(QString::fromStdString(path_));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), picture.width);
        ASSERT_EQ(image.height(), picture.height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                ASSERT_EQ(image.pixelColor(x, y), picture.At(x, y)) << x << ", " << y;
        EXPECT_EQ(image.text(QStringLiteral("rollograph-recipe")).toStdString(), recipe);
        const std::optional<std::string> bytes = ReadRegularFile(path_, kMaxFigureFileBytes, why);
        ASSERT_TRUE(bytes) << why;
        const std::optional<std::string> found = FindRecipeText(*bytes, why);
        if (recipe.empty()) {
            EXPECT_EQ(why, "the PNG file holds no Rollograph recipe");
        } else {
            ASSERT_TRUE(found) << why;
            EXPECT_EQ(*found, recipe);
        }
    }

    support::TempFolder dir_;
    std::string path_ = dir_.File("picture.png");
};

// Line ends, runs of blanks, tabs and characters beyond Latin-1 come back exactly: the text is
// never collapsed or re-encoded.
TEST_F(PngFile, SmallPicturesAndTheirRecipeRoundTrip)
{
    Picture picture(5, 3);  // 15 bytes a row, padded to 16
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, QColor(1, 2, 3), QColor(254, 128, 7) };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.Set(x, y, colours[(x + 2 * y) % 7]);
    ExpectRoundTrip(picture, "rollograph-recipe 1\nEditP=a  \t b\r\nEditN=\xE2\x88\x9A\xF0\x9F\x98\x80\n\n");
    ExpectRoundTrip(picture, "");
    ExpectRoundTrip(Picture(1, 1), "x");
}

// Noise and smooth runs over a picture whose compressed pixels take several chunks, so that
// every row filter is chosen somewhere and the chunks join again.
TEST_F(PngFile, LargePicturesRoundTripWhateverFilterEachRowTakes)
{
    Picture picture(401, 300);
    std::mt19937 random(20240611);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool noisy = (y / 20) % 2 == 0;
            const int v = noisy ? static_cast<int>(random() & 0xFF) : (x * 3 + y) & 0xFF;
            picture.Set(x, y, QColor(v, noisy ? static_cast<int>(random() & 0xFF) : 255 - v, (x ^ y) & 0xFF));
        }
    }
    ExpectRoundTrip(picture, "rollograph-recipe 1\nSetting\n");
    EXPECT_GT(fs::file_size(path_), std::uintmax_t { 1 << 16 });
}

TEST_F(PngFile, AnEmptyPictureIsRefusedAndNothingIsWritten)
{
    std::string why;
    EXPECT_FALSE(WritePngFile(path_, Picture(0, 0).Rows(), "x", why));
    EXPECT_EQ(why, "the picture is empty");
    EXPECT_FALSE(fs::exists(path_));
}

} // namespace
} // namespace rollograph::io
