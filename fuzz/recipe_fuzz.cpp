// Recipe texts through the reader and, when accepted, a replay: only the documented outcomes.
//
// The reader either refuses with a reason ("line N: ..." or a fault of the whole text) or
// returns words that the writer writes back to the same words. A replay runs at most
// kFrameBudget frames over all its animations (the progress hook stops it past that); it ends
// normally or with a word whose frame never comes, and prints no error line but the three
// arithmetic messages. A replay that ends normally is recorded as the twin records it, and
// that recipe replays to the same picture.
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace rollograph;

constexpr int64_t kFrameBudget = 200;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

class CheckedLines : public SessionOutput {
public:
    void Line(std::string_view line) override
    {
        if (line.starts_with("error: ") && line != "error: Invalid floating point operation." &&
            line != "error: Floating point division by zero." && line != "error: Floating point overflow.")
            Fail("unexpected error line: " + std::string(line));
    }
};

struct OverBudget { };

class Budget : public ReplayProgress {
public:
    void Frames(int64_t framesSoFar) override
    {
        if (framesSoFar > kFrameBudget) throw OverBudget {};
    }
};

// Replays `words`; true when the replay ran to its end.
bool Replay(Session& session, const std::vector<Command>& words)
{
    Budget budget;
    session.SetProgress(&budget, 1);
    try {
        const std::optional<RunError> error = session.Run(words);
        if (!error) return true;
        if (error->index >= words.size() || error->reason.empty()) Fail("a run error without word or reason");
        return false;
    } catch (const OverBudget&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<Recipe> recipe = ReadRecipe(text, why);
    if (!recipe) {
        if (why.empty()) Fail("a refusal without a reason");
        return 0;
    }
    if (recipe->lines.size() != recipe->commands.size()) Fail("a word without its line");

    const std::string written = WriteRecipe(recipe->commands);
    const std::optional<Recipe> again = ReadRecipe(written, why);
    if (!again || again->commands != recipe->commands) Fail("the written recipe reads back differently:\n" + written);

    CheckedLines out;
    Session session(out);
    if (!Replay(session, recipe->commands)) return 0;

    const std::optional<std::string> recorded = session.panel().RecipeText(why);
    if (!recorded) return 0;
    const std::optional<Recipe> recordedWords = ReadRecipe(*recorded, why);
    if (!recordedWords) Fail("the recorded recipe cannot be read: " + why);
    Session replay;
    if (!Replay(replay, recordedWords->commands)) Fail("the recorded recipe does not replay:\n" + *recorded);
    if (!(replay.panel().State() == session.panel().State()))
        Fail("the recorded recipe replays to another picture or panel:\n" + *recorded);
    return 0;
}
