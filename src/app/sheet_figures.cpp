/*
 * Replays recipes on a thread pool and keeps the outcomes in a map keyed by recipe text, which is
 * read and changed on the object's own thread. Want() stamps the entries a sheet uses, starts a
 * worker for each new one and then drops the oldest unused ones. A worker makes the figure and its
 * paths, then queues Finished() back to the object's thread to store them. An atomic flag made for
 * each start both cancels the replay and tells which start a result belongs to.
 */
#include "app/sheet_figures.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <exception>
#include <new>
#include <span>
#include <utility>

namespace rollograph::app {
namespace {

// How many figures no longer on the sheet are kept, so that an undo finds its figure at once.
constexpr std::size_t kKeptUnused = 32;

// Not derived from std::exception, so that the handler for faults cannot take a cancel for a
// failed replay.
struct Cancelled { };

// Ends a replay at its next report once the cache has let it go.
class CancelProgress final : public ReplayProgress {
public:
    explicit CancelProgress(const std::atomic<bool>& cancelled) : cancelled_(cancelled) { }
    void Frames(int64_t) override { Check(); }
    void Word() override { Check(); }

private:
    void Check() const
    {
        // Relaxed order is enough: no other data is published through the flag, and a late read
        // costs only one more report.
        if (cancelled_.load(std::memory_order_relaxed)) throw Cancelled { };
    }
    const std::atomic<bool>& cancelled_;
};

// `points` must hold at least one point, since front() is taken unchecked.
void AddPolyline(QPainterPath& path, std::span<const PixelPoint> points)
{
    path.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
}

} // namespace

// A stroke is the half-open range [begin, end) of the figure's points, and `along` is read by the
// same index. A part that is neither course nor circles counts as trace.
FigurePaths PathsOf(const ItemFigure& figure)
{
    FigurePaths paths;
    paths.tracePieces.resize(FigurePaths::kTracePieces);
    const double length = figure.traceLengthPx;
    for (const ItemStroke& stroke : figure.strokes) {
        const std::span<const PixelPoint> points(figure.points.data() + stroke.begin, stroke.end - stroke.begin);
        if (stroke.part == kItemCourse) {
            AddPolyline(paths.course, points);
            continue;
        }
        if (stroke.part == kItemCircles) {
            AddPolyline(paths.circles, points);
            continue;
        }
        AddPolyline(paths.trace, points);
        // Each segment goes to the piece its start lies in by the trace's length; a run of
        // segments in one piece stays one polyline there.
        int last = -1;
        for (std::size_t i = stroke.begin; i + 1 < stroke.end; ++i) {
            const double at = length > 0 ? figure.along[i] / length : 0;
            // With a length of 640, a segment starting at 25 gives 2.5 and goes to piece 2; the
            // next, starting at 31, gives 3.1 and opens piece 3 at the point they share. A start
            // at the full length gives 64, clamped to 63.
            const int piece = std::clamp(static_cast<int>(at * FigurePaths::kTracePieces), 0, FigurePaths::kTracePieces - 1);
            QPainterPath& path = paths.tracePieces[static_cast<std::size_t>(piece)];
            if (piece != last) path.moveTo(figure.points[i].x, figure.points[i].y);
            path.lineTo(figure.points[i + 1].x, figure.points[i + 1].y);
            last = piece;
        }
    }
    return paths;
}

SheetFigures::SheetFigures(QObject* parent, Replay replay) : QObject(parent), replay_(std::move(replay))
{
    if (!replay_)
        replay_ = [](std::string_view recipe, std::string& why, ReplayProgress& progress) {
            // Each recipe gets the whole of kMaxSheetFrames here, not a share of it.
            return ReplayItem(recipe, why, kMaxSheetFrames, &progress);
        };
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

SheetFigures::~SheetFigures()
{
    // The flags go up before the wait, so that replays end at their next report instead of running
    // to completion. The wait is needed because workers post their results to this object.
    for (auto& [recipe, entry] : entries_)
        if (entry.cancelled) entry.cancelled->store(true);
    pool_.waitForDone();
}

void SheetFigures::Want(const Sheet& sheet)
{
    ++wants_;
    for (const SheetItem& item : sheet.items) {
        // A known entry is left as it is, so a recipe held by two items starts once, and a failed
        // one is not tried again while its entry is kept.
        auto [at, added] = entries_.try_emplace(item.recipe);
        at->second.used = wants_;
        if (added) Start(at->first, at->second);
    }
    // Only after every item is stamped, or recipes still in use would count as unused.
    Forget();
}

void SheetFigures::Start(const std::string& recipe, Entry& entry)
{
    entry.state = State::Replaying;
    entry.cancelled = std::make_shared<std::atomic<bool>>(false);
    // The worker holds its own copies of the recipe and the flag, because the entry may be erased
    // while it runs.
    pool_.start([this, recipe, replay = replay_, cancelled = entry.cancelled] {
        std::shared_ptr<const ItemFigure> figure;
        std::shared_ptr<const FigurePaths> paths;
        QString fault;
        try {
            CancelProgress progress(*cancelled);
            std::string why;
            figure = replay(recipe, why, progress);
            if (figure)
                paths = std::make_shared<const FigurePaths>(PathsOf(*figure));
            else
                fault = QString::fromStdString(why);
        } catch (const Cancelled&) {
            // Nothing is reported: the entry is already gone, or the cache is ending.
            return;
        } catch (const std::bad_alloc&) {
            fault = tr("not enough memory to replay it");
        } catch (const std::exception& e) {
            fault = QString::fromUtf8(e.what());
        }
        // The cache outlives its workers (its destructor waits for them); the call runs on its
        // thread, where the recipe may have been forgotten, or asked for again, meanwhile.
        QMetaObject::invokeMethod(
            this, [this, recipe, cancelled, figure = std::move(figure), paths = std::move(paths), fault] {
                Finished(recipe, cancelled, figure, paths, fault);
            },
            Qt::QueuedConnection);
    });
}

void SheetFigures::Finished(const std::string& recipe, const std::shared_ptr<std::atomic<bool>>& cancelled,
                            std::shared_ptr<const ItemFigure> figure, std::shared_ptr<const FigurePaths> paths,
                            const QString& fault)
{
    const auto at = entries_.find(recipe);
    // If a recipe was forgotten and wanted again while its old result was queued, the entry holds
    // a newer flag, so the old result is dropped and the new one awaited.
    if (at == entries_.end() || at->second.cancelled != cancelled || cancelled->load()) return;
    Entry& entry = at->second;
    // A null flag marks an entry with no replay left to cancel.
    entry.cancelled.reset();
    entry.state = figure ? State::Ready : State::Failed;
    entry.figure = std::move(figure);
    entry.paths = std::move(paths);
    entry.fault = fault;
    emit Arrived();
}

void SheetFigures::Forget()
{
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (const auto& [recipe, entry] : entries_)
        if (entry.used != wants_) unused.emplace_back(entry.used, recipe);
    if (unused.size() <= kKeptUnused) return;
    std::sort(unused.begin(), unused.end());
    // The oldest stamps sort first: of 35 unused entries, those at 0, 1 and 2 go and 32 stay.
    for (std::size_t i = 0; i + kKeptUnused < unused.size(); ++i) {
        const auto at = entries_.find(unused[i].second);
        if (at->second.cancelled) at->second.cancelled->store(true);
        entries_.erase(at);
    }
}

SheetFigures::State SheetFigures::StateOf(const std::string& recipe) const
{
    const auto at = entries_.find(recipe);
    return at == entries_.end() ? State::Unknown : at->second.state;
}

std::shared_ptr<const ItemFigure> SheetFigures::Figure(const std::string& recipe) const
{
    const auto at = entries_.find(recipe);
    return at == entries_.end() ? nullptr : at->second.figure;
}

QString SheetFigures::Fault(const std::string& recipe) const
{
    const auto at = entries_.find(recipe);
    return at == entries_.end() ? QString() : at->second.fault;
}

SheetDrawings SheetFigures::DrawingsOf(const Sheet& sheet) const
{
    SheetDrawings drawings;
    drawings.reserve(sheet.items.size());
    for (const SheetItem& item : sheet.items) {
        const auto at = entries_.find(item.recipe);
        // An unknown recipe gives the same drawing as one still replaying: no figure, not failed.
        if (at == entries_.end())
            drawings.push_back({ });
        else
            drawings.push_back({ at->second.figure, at->second.paths, at->second.state == State::Failed });
    }
    return drawings;
}

// True for an empty sheet. An unknown recipe counts as unsettled, so Want() has to come first.
bool SheetFigures::Settled(const Sheet& sheet) const
{
    return std::all_of(sheet.items.begin(), sheet.items.end(), [this](const SheetItem& item) {
        const State state = StateOf(item.recipe);
        return state == State::Ready || state == State::Failed;
    });
}

} // namespace rollograph::app
