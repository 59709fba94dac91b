#include "app/replay_words.h"

#include <memory>
#include <utility>

namespace rollograph::app {

namespace {

// How often the replay reports its frames, and so how soon Cancel takes effect.
constexpr int64_t kReportEveryFrames = 256;

} // namespace

ReplayTask* ReplayWords(std::vector<Command> words, const QString& title, const QString& doing, QWidget* parent,
                        WordsDone done)
{
    // The worker fills the state; the task hands it over once the thread has ended.
    struct State {
        std::vector<Command> words;
        Session session;
        bool ran = false;
    };
    auto state = std::make_shared<State>();
    state->words = std::move(words);
    const auto job = [state](ReplayProgress& progress) {
        state->session.SetProgress(&progress, kReportEveryFrames);
        state->ran = !state->session.Run(state->words);
    };
    const auto ended = [state, done = std::move(done)](bool cancelled, const QString& fault) {
        if (!cancelled && fault.isEmpty() && state->ran) done(state->session);
    };
    return new ReplayTask(job, title, doing, parent, ended);
}

} // namespace rollograph::app
