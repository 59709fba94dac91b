/*
 * Connects the picture and recipe writers to atomic saving, and reads a recipe back from a figure
 * file. Each save hands its writer the temporary file's stream, and a writer's refusal comes back
 * as false with a reason, the same way as a fault of the file system.
 */
#include "app/io/picture_files.h"

#include "app/io/atomic_file.h"
#include "app/io/file_read.h"
#include "core/figures/figure_file.h"

#include <stdexcept>

namespace rollograph::io {
namespace {

// Runs a writer that refuses with std::invalid_argument before it writes anything.
template <typename Write>
bool Refusing(Write&& write, std::string& why)
{
    try {
        write();
    } catch (const std::invalid_argument& e) {
        // Only this exception becomes a reason for the user; others pass through to the caller.
        why = e.what();
        return false;
    }
    return true;
}

} // namespace

bool WritePngFile(const std::string& path, const BgrRows& pixels, std::string_view recipe, std::string& why)
{
    return WriteFileAtomically(
        path,
        [&](AtomicFile& file, std::string& reason) {
            return Refusing([&] { WritePng(file.Stream(), pixels, recipe); }, reason);
        },
        why);
}

ExportResult WriteFigureFile(const std::string& path, const PlaneFigures& figures, VectorFormat format,
                             const PageSetup& setup, std::string_view recipe, std::string_view recipeLeftOut)
{
    ExportResult result;
    std::string why;
    const bool written = WriteFileAtomically(
        path,
        [&](AtomicFile& file, std::string& reason) {
            result = WriteFigure(file.Stream(), figures, format, setup, recipe, recipeLeftOut);
            reason = result.why;
            return result.written;
        },
        why);
    // The writer's own verdict is not final: it may report success and the commit still fail. The
    // outcome of the whole save therefore replaces both fields, while the rest of the result stays
    // as WriteFigure set it.
    result.written = written;
    result.why = written ? std::string() : why;
    return result;
}

bool WriteRecipeFile(const std::string& path, std::string_view recipe, std::string& why)
{
    return WriteFileAtomically(path, recipe, why);
}

std::optional<Recipe> ReadFigureFile(const std::string& path, std::string& why)
{
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxFigureFileBytes, why);
    if (!bytes) return std::nullopt;
    return ReadFigureRecipe(*bytes, why);
}

} // namespace rollograph::io
