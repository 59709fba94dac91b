/*
 * Writes pictures, figures and recipe texts to one of three destinations, and reads recipes back
 * from a file or standard input. The writers wrap their output in a callback and hand it to
 * WriteTo, which alone picks the destination. A callback refuses by returning false with a reason.
 * The readers take the bytes under one shared cap and parse them only when the read succeeded.
 */
#include "io/picture_files.h"

#include "io/atomic_file.h"
#include "io/file_read.h"
#include "io/standard_streams.h"
#include "core/animation/figure_file.h"

#include <stdexcept>

namespace rollograph::io {
namespace {

// Runs a writer that refuses with std::invalid_argument before it writes anything.
template <typename Write>
bool Refusing(Write&& write, std::string& why)
{
    // Only std::invalid_argument becomes a reason; any other exception passes through to the
    // caller.
    try {
        write();
    } catch (const std::invalid_argument& e) {
        why = e.what();
        return false;
    }
    return true;
}

// Writes what `write` puts into a stream to the destination.
bool WriteTo(const Destination& to, const OstreamWriter& write, std::string& why)
{
    if (to.standardOutput) return WriteStandardOutput(write, why);
    if (to.open) {
        if (!write(to.open->Stream(), why)) return false;
        // A failed write shows only once the buffer is flushed; the system says why.
        if (to.open->Stream().flush()) return true;
        // A stream can fail without a system reason, so the fixed phrase keeps the message from
        // ending empty.
        why = to.open->WriteFault();
        if (why.empty()) why = "the file could not be written";
        return false;
    }
    return WriteFileAtomically(
        to.path, [&](AtomicFile& file, std::string& reason) { return write(file.Stream(), reason); }, why);
}

} // namespace

Destination Destination::StandardOutput()
{
    Destination out(std::string("-"));
    out.standardOutput = true;
    return out;
}

Destination Destination::Uncommitted(AtomicFile& file)
{
    Destination out(file.Path());
    // The pointer is borrowed: the atomic file must outlive the destination, and committing it
    // stays with its owner.
    out.open = &file;
    return out;
}

bool WritePngFile(const Destination& path, const BgrRows& pixels, std::string_view recipe, std::string& why)
{
    return WriteTo(
        path,
        [&](std::ostream& out, std::string& reason) { return Refusing([&] { WritePng(out, pixels, recipe); }, reason); },
        why);
}

ExportResult WriteFigureFile(const Destination& path, const PlaneFigures& figures, VectorFormat format,
                             const PageSetup& setup, std::string_view recipe, std::string_view recipeLeftOut)
{
    ExportResult result;
    std::string why;
    const bool written = WriteTo(
        path,
        [&](std::ostream& out, std::string& reason) {
            result = WriteFigure(out, figures, format, setup, recipe, recipeLeftOut);
            reason = result.why;
            return result.written;
        },
        why);
    // WriteFigure may succeed into the stream and the flush or the commit still fail, so WriteTo's
    // outcome replaces these two fields. The rest of the result stays as WriteFigure set it.
    result.written = written;
    result.why = written ? std::string() : why;
    return result;
}

bool WriteStream(const Destination& path, const OstreamWriter& write, std::string& why)
{
    return WriteTo(path, write, why);
}

bool WriteRecipeFile(const Destination& path, std::string_view recipe, std::string& why)
{
    return WriteTo(
        path,
        [&](std::ostream& out, std::string&) {
            out.write(recipe.data(), static_cast<std::streamsize>(recipe.size()));
            // True means only that nothing was refused; a failed write stays in the stream's
            // state, where WriteTo's flush finds it for a file already open.
            return true;
        },
        why);
}

std::optional<Recipe> ReadFigureFile(const std::string& path, std::string& why)
{
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxFigureFileBytes, why);
    if (!bytes) return std::nullopt;
    return ReadFigureRecipe(*bytes, why);
}

std::optional<Recipe> ReadFigureStandardInput(std::string& why)
{
    const std::optional<std::string> bytes = ReadStandardInput(kMaxFigureFileBytes, why);
    if (!bytes) return std::nullopt;
    return ReadFigureRecipe(*bytes, why);
}

} // namespace rollograph::io
