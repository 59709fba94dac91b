#include "io/animation_file.h"

#include "io/atomic_file.h"

namespace rollograph::io {
namespace {

// The temporary file of an atomic write, as the animation writers see it.
class TemporaryFile final : public SeekableFile {
public:
    explicit TemporaryFile(AtomicFile& file) : file_(file) { }
    bool WriteAt(uint64_t offset, const uint8_t* bytes, std::size_t size) override
    {
        return file_.WriteAt(offset, bytes, size);
    }
    std::size_t ReadAt(uint64_t offset, uint8_t* bytes, std::size_t size) override
    {
        return file_.ReadAt(offset, bytes, size);
    }
    uint64_t Size() const override { return file_.Size(); }

private:
    AtomicFile& file_;
};

} // namespace

bool WriteAnimation(AtomicFile& file, std::string_view recipe, AnimationFormat format, const AnimationOptions& options,
                    std::string& why, ReplayProgress* progress)
{
    TemporaryFile out(file);
    if (SaveAnimation(recipe, format, options, out, why, progress)) return true;
    // The writers only know that the file refused; the system says why.
    if (const std::string fault = file.WriteFault(); !fault.empty()) why = fault;
    return false;
}

bool WriteAnimationFile(const std::string& path, std::string_view recipe, AnimationFormat format,
                        const AnimationOptions& options, std::string& why, ReplayProgress* progress)
{
    return WriteFileAtomically(
        path, [&](AtomicFile& file, std::string& reason) { return WriteAnimation(file, recipe, format, options, reason, progress); },
        why);
}

} // namespace rollograph::io
