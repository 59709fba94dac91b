// rollograph-trace: the control panel's words on the command line, without windows.

#include "core/mechanism/closing.h"
#include "core/figures/figure_export.h"
#include "core/figures/figure_file.h"
#include "core/figures/plane_figures.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "tools/png_out.h"
#include "tools/trace_words.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rollograph;

class StdoutLines : public SessionOutput {
public:
    void Line(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

void Complain(const std::string& what) { std::fprintf(stderr, "rollograph-trace: %s\n", what.c_str()); }

// The file's bytes, at most kMaxFigureFileBytes of them.
std::optional<std::string> ReadLimited(const std::string& file, std::string& why)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes(kMaxFigureFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        why = "cannot be read";
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFigureFileBytes) {
        why = "larger than 64 MiB";
        return std::nullopt;
    }
    return bytes;
}

// Replays the recipe held in `file` into `session`, without output, and makes it the
// recorder's starting point. On failure says why, nothing having been printed.
bool StartFrom(const std::string& file, Session& session, std::string& why)
{
    const std::optional<std::string> bytes = ReadLimited(file, why);
    if (!bytes) return false;
    const std::optional<Recipe> recipe = ReadFigureRecipe(*bytes, why);
    if (!recipe || !RunRecipe(session, *recipe, why)) return false;
    session.panel().RecordFrom(recipe->commands);
    return true;
}

bool WriteText(const std::string& file, const std::string& text, std::string& why)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) why = "the file cannot be written";
    return static_cast<bool>(out);
}

// Writes a vector picture of `figures` to `file` in `format`, straight into the file: the
// points are held once, by the figures.
bool WriteVector(const std::string& file, const PlaneFigures& figures, const std::string& recipe,
                 VectorFormat format, std::string& why)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const ExportResult result = WriteFigure(out, figures, format, PageSetup(), recipe);
    if (!result) {
        why = result.why;
        return false;
    }
    out.close();
    if (!out) why = "the file cannot be written";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    namespace trace = rollograph::trace;

    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string why;
    const std::optional<trace::CommandLine> cl = trace::ParseCommandLine(args, why);
    if (!cl) {
        std::fprintf(stderr, "rollograph-trace: %s\n%.*s\n", why.c_str(),
                     static_cast<int>(trace::UsageLine().size()), trace::UsageLine().data());
        return 2;
    }
    if (cl->help || cl->version) {
        const std::string_view text = cl->help ? trace::HelpText() : trace::VersionLine();
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (cl->version) std::fputc('\n', stdout);
        return 0;
    }

    Session session;
    // Told of every figure from the start, so that a vector picture shows what stands on the
    // plane at the end, whatever the recipe it started from.
    PlaneFigures figures(session.mechanism().Draw2D);
    if (cl->svg || cl->pdf) session.mechanism().SetDrawingObserver(&figures);
    if (cl->from && !StartFrom(*cl->from, session, why)) {
        Complain(*cl->from + ": " + why);
        return 2;
    }

    // Each line goes out when it is complete, so a reader sees the frames as they come.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);

    StdoutLines out;
    session.SetOutput(&out, cl->quiet);
    const std::optional<RunError> error = session.Run(cl->words);
    std::fflush(stdout);
    if (error) {
        Complain("argument " + std::to_string(cl->positions[error->index]) + " '" +
                 std::string(args[static_cast<std::size_t>(cl->positions[error->index] - 1)]) + "': " + error->reason);
        return 2;
    }

    std::string recipeWhy;
    const std::optional<std::string> recipe = session.panel().RecipeText(recipeWhy);
    if (cl->png) {
        if (!recipe) Complain("the recipe is left out of '" + *cl->png + "': " + recipeWhy);
        if (!trace::WritePng(session.mechanism().Draw2D.Image(), *cl->png, why, recipe.value_or(std::string()))) {
            Complain("cannot write the PNG file '" + *cl->png + "': " + why);
            return 1;
        }
    }
    const struct {
        const std::optional<std::string>& file;
        VectorFormat format;
        const char* kind;
    } vectors[] = { { cl->svg, VectorFormat::Svg, "SVG" }, { cl->pdf, VectorFormat::Pdf, "PDF" } };
    for (const auto& v : vectors) {
        if (v.file && !WriteVector(*v.file, figures, recipe.value_or(std::string()), v.format, why)) {
            Complain(std::string("cannot write the ") + v.kind + " file '" + *v.file + "': " + why);
            return 1;
        }
    }
    if (cl->closing) out.Line(ClosingLine(FindClosingTurns(session.fields(), session.mechanism())));
    if (cl->recipe) {
        if (!recipe || !WriteText(*cl->recipe, *recipe, why)) {
            Complain("cannot write the recipe file '" + *cl->recipe + "': " + (recipe ? why : recipeWhy));
            return 1;
        }
    }
    return 0;
}
