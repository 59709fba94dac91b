#pragma once
// Shared by the animation tests: recipes, the frames of a recipe's animation worked out on a
// session of their own (not through the encoders' frame tap), a GIF decoded with giflib and
// composed frame by frame as a viewer shows it, and the programs users check files with.

#include "core/animation/animation_export.h"
#include "core/animation/memory_file.h"
#include "core/raster/bitmap.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "support/temp_folder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::testing {

// "rollograph-recipe 1" and one word a line.
inline std::string RecipeOf(std::initializer_list<std::string_view> words)
{
    std::string text = "rollograph-recipe 1\n";
    for (const std::string_view w : words) text.append(w).append("\n");
    return text;
}

// The default figure with fewer turns: `turns` 0.25 gives 100 animation frames.
inline std::string ShortFigure(std::string_view turns = "0.25")
{
    return RecipeOf({ "EditN=" + std::string(turns), "Setting", "Start" });
}

// The frames of the animation of `recipeText` in order (the plane before each top-level
// animation, after every draw pass, and at the end), each handed to `visit` with its index.
// Returns how many there were.
inline int64_t ForEachFrame(std::string_view recipeText, const std::function<void(const Bitmap&, int64_t)>& visit)
{
    struct Observer final : FrameObserver {
        const std::function<void(const Bitmap&, int64_t)>& visit;
        Bitmap start;
        bool starting = false;
        int64_t drawn = 0, index = 0;
        explicit Observer(const std::function<void(const Bitmap&, int64_t)>& v) : visit(v) { }
        void AnimationStarting(const Session& s) override
        {
            start = s.mechanism().Draw2D.Image();
            starting = true;
        }
        void FrameDrawn(const Session& s, int64_t) override
        {
            if (starting) visit(start, index++);
            starting = false;
            ++drawn;
            visit(s.mechanism().Draw2D.Image(), index++);
        }
    } observer(visit);
    std::string why;
    const std::optional<Recipe> recipe = ReadRecipe(recipeText, why);
    EXPECT_TRUE(recipe) << why;
    if (!recipe) return 0;
    Session session;
    session.SetFrameObserver(&observer);
    EXPECT_TRUE(RunRecipe(session, *recipe, why)) << why;
    if (observer.drawn > 0) visit(session.mechanism().Draw2D.Image(), observer.index++);
    return observer.index;
}

// Saves the animation; a failure fails the test and gives "".
inline std::string Save(std::string_view recipe, AnimationFormat format, const AnimationOptions& options = {})
{
    MemoryFile out;
    std::string why;
    EXPECT_TRUE(SaveAnimation(recipe, format, options, out, why)) << why;
    return out.Bytes();
}

// A file that takes its first `room` bytes and then refuses every write.
class FullFile final : public SeekableFile {
public:
    explicit FullFile(uint64_t room) : room_(room) { }
    bool WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size) override
    {
        ++writes;
        if (offset + size > room_) return false;
        return kept.WriteAt(offset, bytes, size);
    }
    std::size_t ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size) override { return kept.ReadAt(offset, bytes, size); }
    uint64_t Size() const override { return kept.Size(); }

    MemoryFile kept;
    int writes = 0;

private:
    uint64_t room_;
};

// A GIF decoded by giflib; Show(i), in order from 0, composes frame i over what the frames
// before it left, as a viewer does.
class GifPlayer {
public:
    explicit GifPlayer(std::string bytes) : bytes_(std::move(bytes))
    {
        int error = 0;
        gif_ = DGifOpen(this, &GifPlayer::Read, &error);
        if (!gif_ || DGifSlurp(gif_) == GIF_ERROR) {
            fault_ = GifErrorString(gif_ ? gif_->Error : error);
            return;
        }
        canvas_.SetSize(gif_->SWidth, gif_->SHeight);
    }
    ~GifPlayer()
    {
        int error = 0;
        if (gif_) DGifCloseFile(gif_, &error);
    }
    GifPlayer(const GifPlayer&) = delete;
    GifPlayer& operator=(const GifPlayer&) = delete;

    const std::string& Fault() const { return fault_; }
    int Width() const { return gif_->SWidth; }
    int Height() const { return gif_->SHeight; }
    int Count() const { return gif_->ImageCount; }
    const GifImageDesc& Desc(int i) const { return gif_->SavedImages[i].ImageDesc; }
    GraphicsControlBlock Control(int i) const
    {
        GraphicsControlBlock gcb {};
        DGifSavedExtensionToGCB(gif_, i, &gcb);
        return gcb;
    }
    // The colour index at (x, y) of frame i's rectangle.
    int Index(int i, int x, int y) const
    {
        const SavedImage& image = gif_->SavedImages[i];
        return image.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.ImageDesc.Width) + static_cast<std::size_t>(x)];
    }
    int GlobalColours() const { return gif_->SColorMap ? gif_->SColorMap->ColorCount : 0; }
    // The NETSCAPE2.0 extension with a loop count of 0, before the first frame.
    bool LoopsForever() const
    {
        const SavedImage& first = gif_->SavedImages[0];
        for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b) {
            const ExtensionBlock& e = first.ExtensionBlocks[b];
            const ExtensionBlock& next = first.ExtensionBlocks[b + 1];
            if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                std::string_view(reinterpret_cast<const char*>(e.Bytes), 11) == "NETSCAPE2.0" && next.ByteCount == 3 &&
                next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0)
                return true;
        }
        return false;
    }

    // Composes frame i; false (and a test failure) for an index outside its table.
    bool Show(int i)
    {
        const SavedImage& image = gif_->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
        const int transparent = Control(i).TransparentColor;
        const GifByteType* index = image.RasterBits;
        for (int y = 0; y < d.Height; ++y) {
            uint8_t* pixel = canvas_.Row(d.Top + y) + 3 * d.Left;
            for (int x = 0; x < d.Width; ++x, ++index, pixel += 3) {
                if (*index == transparent) continue;
                if (*index >= map->ColorCount) {
                    ADD_FAILURE() << "frame " << i << " uses index " << int { *index } << " of a table of " << map->ColorCount;
                    return false;
                }
                const GifColorType c = map->Colors[*index];
                pixel[0] = c.Blue;
                pixel[1] = c.Green;
                pixel[2] = c.Red;
            }
        }
        return true;
    }
    const Bitmap& Canvas() const { return canvas_; }

    // Whether the canvas shows `picture`, each pixel a `scale` x `scale` square; the first
    // pixel that differs in `where`.
    bool Shows(const Bitmap& picture, int scale, std::string& where) const
    {
        if (picture.Width() * scale != Width() || picture.Height() * scale != Height()) {
            where = "size";
            return false;
        }
        if (scale == 1 && canvas_ == picture) return true;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                if (canvas_.Pixel(x, y) != picture.Pixel(x / scale, y / scale)) {
                    where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    return false;
                }
            }
        }
        return true;
    }

private:
    static int Read(GifFileType* gif, GifByteType* into, int length)
    {
        GifPlayer& self = *static_cast<GifPlayer*>(gif->UserData);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), self.bytes_.size() - self.at_);
        std::copy_n(self.bytes_.data() + self.at_, n, into);
        self.at_ += n;
        return static_cast<int>(n);
    }

    std::string bytes_;
    std::size_t at_ = 0;
    GifFileType* gif_ = nullptr;
    std::string fault_;
    Bitmap canvas_;
};

// Runs `command` with the shell; its standard output. Its exit status goes to `status`.
inline std::string RunProgram(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[1 << 16];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = result;
    return out;
}

inline bool HaveProgram(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

} // namespace rollograph::testing
