#pragma once
// "Examples": the gallery, a window of its own that shows the examples (app/gallery_examples.h)
// as thumbnails in a grid, each with its title and line under it. The files are read on a worker
// and the thumbnails rendered on all cores (app/figure_thumbnails.h) as the window opens; each
// shows as it is ready. The arrow keys move through the grid; a click, Enter or "Open on Plane"
// asks for the example on the plane, "Add to Sheet" (a button, and the context menu) for it on
// the Sheet; what takes them is the window's owner (app/gallery_shell.h). Files refused are
// named with their fault in the window's status line.

#include "app/gallery_examples.h"

#include <QWidget>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace rollograph::app {

class FigureThumbnails;

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    // The thumbnails' side in device pixels.
    static constexpr int kThumbnailSide = 160;

    // Reads the examples in `folder` (ExamplesFolder() when empty) and renders them.
    explicit GalleryWindow(const QString& folder = QString(), QWidget* parent = nullptr);
    ~GalleryWindow() override;

    // The examples read, index for index with the grid's items; empty until they are.
    const std::vector<Example>& Examples() const { return examples_; }
    // The example at `index`, null out of range.
    const Example* ExampleAt(int index) const;
    bool Loaded() const { return loaded_; }
    // Every thumbnail rendered or failed.
    bool Settled() const;
    QListWidget& Grid() const { return *grid_; }
    FigureThumbnails& Thumbnails() const { return *thumbnails_; }
    // The status line's text: how many examples, how many still rendering, the files refused.
    QString Status() const;

signals:
    // The examples have been read, and their thumbnails are rendering.
    void loaded();
    // Every thumbnail is ready (or failed).
    void settled();
    void openRequested(int index);
    void addToSheetRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Posted by the reader once it has read the files.
    Q_INVOKABLE void TakeLoad();
    void Loaded(ExampleLoad load);
    void ThumbnailReady(int index);
    void ShowStatus();
    void ShowMenu(const QPoint& at);
    int Current() const;

    QListWidget* grid_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* add_ = nullptr;
    FigureThumbnails* thumbnails_ = nullptr;
    // The files are read on a thread of their own, joined as the window goes; what it read is
    // handed over under the mutex.
    std::thread reader_;
    std::mutex readMutex_;
    std::optional<ExampleLoad> read_;
    std::vector<Example> examples_;
    QStringList faults_;
    bool loaded_ = false;
    int ready_ = 0;
};

} // namespace rollograph::app
