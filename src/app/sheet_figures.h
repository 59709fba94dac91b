#pragma once
// The figures of a sheet's items, kept by recipe text: every item holding the same recipe
// shares one figure (core/sheet/item_figure.h) and its painter paths. A recipe asked for is
// replayed on a worker thread, as many at once as the machine has cores, while the windows go
// on; the view draws the figures that are ready and a placeholder for the rest, and is told
// as each one arrives. A replay that fails (a word that cannot run, the frames' budget) leaves
// the recipe marked with its reason instead of a figure.

#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <QObject>
#include <QPainterPath>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rollograph::app {

// A figure's strokes as painter paths in its plane pixels, made once per figure: the course,
// the circles, the trace whole, and the trace cut by its length into kTracePieces pieces, piece
// k drawn with a gradient pen's colour at (k + 0.5) / kTracePieces of the trace.
struct FigurePaths {
    static constexpr int kTracePieces = 64;
    QPainterPath course, circles, trace;
    std::vector<QPainterPath> tracePieces;
};
FigurePaths PathsOf(const ItemFigure& figure);

// What an item is drawn from: its figure and paths when ready, whether its replay failed.
// Shared, so that a print may paint them on a worker while the cache goes on.
struct ItemDrawing {
    std::shared_ptr<const ItemFigure> figure;
    std::shared_ptr<const FigurePaths> paths;
    bool failed = false;
};
// Index for index with a sheet's items.
using SheetDrawings = std::vector<ItemDrawing>;

class SheetFigures : public QObject {
    Q_OBJECT
public:
    // Replays a recipe, as ReplayItem does; `progress` throws to cancel.
    using Replay = std::function<std::shared_ptr<const ItemFigure>(std::string_view recipe, std::string& why,
                                                                   ReplayProgress& progress)>;
    // Replays with ReplayItem when `replay` is empty.
    explicit SheetFigures(QObject* parent = nullptr, Replay replay = { });
    // Cancels the replays under way and waits for them to end.
    ~SheetFigures() override;

    // Starts the replay of every recipe of `sheet` not yet known; recipes no longer used are
    // forgotten beyond the few kept for undo.
    void Want(const Sheet& sheet);

    enum class State { Unknown, Replaying, Ready, Failed };
    State StateOf(const std::string& recipe) const;
    // The figure, when ready; null otherwise.
    std::shared_ptr<const ItemFigure> Figure(const std::string& recipe) const;
    // Why the replay failed; empty unless Failed.
    QString Fault(const std::string& recipe) const;
    // What the sheet's items are drawn from, index for index.
    SheetDrawings DrawingsOf(const Sheet& sheet) const;
    // Whether every recipe of `sheet` is ready or failed.
    bool Settled(const Sheet& sheet) const;

signals:
    // The figure of `recipe` is ready, or its replay failed.
    void Arrived();

private:
    struct Entry {
        State state = State::Replaying;
        std::shared_ptr<const ItemFigure> figure;
        std::shared_ptr<const FigurePaths> paths;
        QString fault;
        std::shared_ptr<std::atomic<bool>> cancelled;
        uint64_t used = 0;  // the Want() that last asked for it
    };
    void Start(const std::string& recipe, Entry& entry);
    void Finished(const std::string& recipe, const std::shared_ptr<std::atomic<bool>>& cancelled,
                  std::shared_ptr<const ItemFigure> figure, std::shared_ptr<const FigurePaths> paths,
                  const QString& fault);
    void Forget();

    Replay replay_;
    std::unordered_map<std::string, Entry> entries_;
    uint64_t wants_ = 0;
    QThreadPool pool_;
};

} // namespace rollograph::app
