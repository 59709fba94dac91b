#pragma once
// The Sheet's page on screen: the paper white on grey with its margins dotted, the items
// anti-aliased at the zoom from the figures' cached paths (a placeholder box while a figure
// replays), the selection outlined with its handles. Zoom by Ctrl+wheel about the cursor, pan
// by the middle button or the scroll bars. The mouse selects (the topmost item under it; Ctrl
// adds or removes), moves by dragging, turns by the handle above a lone selected item's box
// and sizes by its corners; Shift holds a move to whole millimetres, a turn to steps of 15
// degrees and a width to whole millimetres. The arrow keys nudge the selection 1 mm (0.1 mm
// with Shift). Each gesture is one edit of the document, taken as the button is released.
// While the zoom keys or the wheel are at work, the last picture is shown scaled, and the
// items are drawn afresh at the new zoom once they rest for a moment.

#include "app/sheet_layers.h"
#include "core/sheet/sheet.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QTransform>

#include <cstddef>
#include <optional>
#include <vector>

class QTimer;

namespace rollograph::app {

class SheetDocument;
class SheetFigures;

class SheetView : public QAbstractScrollArea {
    Q_OBJECT
public:
    SheetView(SheetDocument& document, SheetFigures& figures, QWidget* parent = nullptr);

    // Screen pixels per page millimetre; 100 % shows a millimetre as one at the screen's
    // logical resolution.
    double Zoom() const { return zoom_; }
    double ActualSizeZoom() const;
    // The zoom held to 5 % .. 3200 % of the actual size, the page point under `anchor` (viewport
    // pixels; the viewport's centre when none) kept where it is.
    void SetZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    void ZoomIn();
    void ZoomOut();
    void FitPage();
    void ActualSize();

    // The selected items, by index, ascending.
    const std::vector<std::size_t>& Selection() const { return selection_; }
    void Select(std::vector<std::size_t> items);

    // Page millimetres to viewport pixels, at the zoom and scroll as they stand.
    QTransform PageToView() const;
    // The topmost visible item whose box holds the page point, or none.
    std::optional<std::size_t> ItemAt(QPointF page) const;

signals:
    void selectionChanged();
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Gesture { None, Move, Rotate, Resize, Pan };
    const Sheet& Shown() const;
    void DocumentChanged();
    void UpdateScrollBars();
    QPointF Origin() const;
    // The view pixels of the lone selected item's rotation handle and corners.
    std::optional<QPointF> RotateHandle() const;
    std::vector<QPointF> CornerHandles() const;
    void DragTo(QPointF view, bool shift);
    void Nudge(double dxMm, double dyMm);
    // The zoom steps of the keys and the wheel show the last picture scaled until they rest.
    void ZoomStep(double zoom, std::optional<QPointF> anchor);

    SheetDocument& document_;
    SheetFigures& figures_;
    double zoom_ = 1;
    bool fitted_ = false;
    std::vector<std::size_t> selection_;
    Gesture gesture_ = Gesture::None;
    Sheet start_;                  // the sheet as the gesture began
    std::optional<Sheet> preview_; // the gesture's sheet while the button is down
    QPointF pressPage_, pressView_;
    QPoint panFrom_;
    ScreenLayers layers_;
    // The last picture painted, with its page-to-view map, and whether it stands in, scaled,
    // while the zoom steps go on.
    QImage frame_;
    QTransform frameView_;
    QTimer* settle_ = nullptr;
    bool settling_ = false;
};

} // namespace rollograph::app
