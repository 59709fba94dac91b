/*
 * Shows a sheet's page in a scrolling viewport and turns the mouse and the arrow keys into edits
 * of the document. PageToView, built from zoom_ and the scroll bars, maps page millimetres to
 * viewport pixels; painting, hit tests and drags go through it or its inverse. A left press copies
 * the document's sheet to start_, the moves work out preview_ from that copy, and the release
 * hands preview_ to SheetDocument::Edit. Shown() picks the preview or the document's sheet, so
 * items and handles follow a drag. The Changed signal leads to DocumentChanged, which prunes the
 * selection and repaints.
 */
#include "app/sheet_view.h"

#include "app/sheet_document.h"
#include "app/sheet_figures.h"
#include "app/sheet_painter.h"
#include "core/sheet/sheet_edits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rollograph::app {
namespace {

// The grey around the page, in viewport pixels.
constexpr double kPad = 24;
// Factors of the actual size, not zooms themselves: at 96 dots an inch the actual size is 96 /
// 25.4 = 3.78 pixels a millimetre, so zoom_ runs from about 0.19 to 121.
constexpr double kMinZoomOfActual = 0.05, kMaxZoomOfActual = 32;
constexpr double kZoomStep = 1.25;
// Handles: the corner squares' half side, and how far the rotation handle stands above the box.
constexpr double kHandle = 4, kRotateReach = 22;
// How long the zoom steps rest before the items are drawn afresh at the new zoom, ms.
constexpr int kSettleMs = 150;

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

SheetView::SheetView(SheetDocument& document, SheetFigures& figures, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), figures_(figures)
{
    // keyPressEvent needs the focus, which a click or the Tab key gives.
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported just while a button is held, so mouseMoveEvent sees drags and no idle
    // hovering.
    viewport()->setMouseTracking(false);
    // Qt does not clear the viewport before a paint, so paintEvent must cover the whole rectangle
    // it is asked for, in both of its branches.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    zoom_ = ActualSizeZoom();
    connect(&document_, &SheetDocument::Changed, this, &SheetView::DocumentChanged);
    connect(&figures_, &SheetFigures::Arrived, viewport(), qOverload<>(&QWidget::update));
    // Makes the first resizeEvent fit the page; the actual size set above gives UpdateScrollBars a
    // zoom to work with until then.
    fitted_ = true;
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    // The flag must fall before the repaint, or paintEvent would show the scaled picture once
    // more.
    connect(settle_, &QTimer::timeout, this, [this] {
        settling_ = false;
        viewport()->update();
    });
    UpdateScrollBars();
}

double SheetView::ActualSizeZoom() const { return logicalDpiX() / 25.4; }

// The reference holds until preview_ is set or reset or the document changes, so don't keep it
// across an edit.
const Sheet& SheetView::Shown() const { return preview_ ? *preview_ : document_.sheet(); }

void SheetView::DocumentChanged()
{
    // An undo or an opened file may leave fewer items than were selected.
    const std::size_t count = document_.sheet().items.size();
    // The survivors keep their order, so the selection stays ascending, as the binary searches
    // need. Indexes are compared, not items: {1, 4} with three items left becomes {1}, whatever
    // item now stands at 1.
    const auto kept = std::remove_if(selection_.begin(), selection_.end(), [count](std::size_t i) { return i >= count; });
    const bool pruned = kept != selection_.end();
    selection_.erase(kept, selection_.end());
    // The edit may have changed the page's size, which a fitted zoom follows.
    if (fitted_) FitPage();
    UpdateScrollBars();
    viewport()->update();
    if (pruned) emit selectionChanged();
}

void SheetView::Select(std::vector<std::size_t> items)
{
    // Sorted first, since unique drops equal neighbours alone. With five items, {3, 1, 3, 9}
    // becomes {1, 3}. An unchanged selection returns below without a signal, which keeps listeners
    // that select in answer from looping.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    const std::size_t count = document_.sheet().items.size();
    items.erase(std::remove_if(items.begin(), items.end(), [count](std::size_t i) { return i >= count; }), items.end());
    if (items == selection_) return;
    selection_ = std::move(items);
    viewport()->update();
    emit selectionChanged();
}

void SheetView::SetZoom(double zoom, std::optional<QPointF> anchor)
{
    const double actual = ActualSizeZoom();
    zoom = std::clamp(zoom, actual * kMinZoomOfActual, actual * kMaxZoomOfActual);
    const QPointF at = anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    // Taken with the old zoom: PageToView reads zoom_, so this must come before the assignment.
    const QPointF page = PageToView().inverted().map(at);
    zoom_ = zoom;
    // The bars' new ranges must stand before their values are moved, as setValue clamps to the
    // range.
    UpdateScrollBars();
    // The page point under the anchor stays under it.
    const QPointF now = PageToView().map(page);
    // Origin subtracts the bar's value, so a point that slid right by n pixels comes back when the
    // value grows by n. With the left edge at 24, zoom 4 to 5 moves page 100 mm from pixel 424 to
    // 524, and the bar goes up by 100. A page smaller than the view has a range of 0 and stays
    // centred instead.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(now.x() - at.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(now.y() - at.y())));
    viewport()->update();
    emit zoomChanged(zoom_);
}

void SheetView::ZoomStep(double zoom, std::optional<QPointF> anchor)
{
    fitted_ = false;
    // The last picture can stand in only if there is one and it has the viewport's present size.
    // Set before SetZoom, whose repaint reads it.
    settling_ = !frame_.isNull() && frame_.size() == viewport()->size();
    // Each step puts the fresh drawing off again (start() restarts the timer, as meant here).
    settle_->start();
    SetZoom(zoom, anchor);
}

void SheetView::ZoomIn() { ZoomStep(zoom_ * kZoomStep, std::nullopt); }

void SheetView::ZoomOut() { ZoomStep(zoom_ / kZoomStep, std::nullopt); }

void SheetView::ActualSize()
{
    fitted_ = false;
    SetZoom(ActualSizeZoom());
}

void SheetView::FitPage()
{
    // Stays set through resizes and document changes, each of which fits again, until a zoom step
    // or ActualSize clears it.
    fitted_ = true;
    const SheetPage& page = document_.sheet().page;
    // At least one pixel, so that a viewport narrower than the two margins still gives a positive
    // zoom.
    const double across = std::max(1.0, viewport()->width() - 2 * kPad);
    const double down = std::max(1.0, viewport()->height() - 2 * kPad);
    // The tighter direction decides: a 210 by 297 mm page in a 1000 by 700 viewport allows 952 /
    // 210 = 4.53 across but 652 / 297 = 2.20 down, so 2.20 is taken.
    zoom_ = std::clamp(std::min(across / page.WidthMm(), down / page.HeightMm()), ActualSizeZoom() * kMinZoomOfActual,
                       ActualSizeZoom() * kMaxZoomOfActual);
    UpdateScrollBars();
    viewport()->update();
    emit zoomChanged(zoom_);
}

void SheetView::UpdateScrollBars()
{
    const SheetPage& page = document_.sheet().page;
    const int width = static_cast<int>(std::ceil(page.WidthMm() * zoom_ + 2 * kPad));
    const int height = static_cast<int>(std::ceil(page.HeightMm() * zoom_ + 2 * kPad));
    // The bar covers what does not fit: 210 mm at zoom 5 with the margins is 1098 pixels, which in
    // a viewport of 1000 gives 0 to 98. A page that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

QPointF SheetView::Origin() const
{
    // A page smaller than the view stands in its middle; a larger one scrolls.
    const SheetPage& page = document_.sheet().page;
    const double width = page.WidthMm() * zoom_ + 2 * kPad, height = page.HeightMm() * zoom_ + 2 * kPad;
    const double x = width < viewport()->width() ? (viewport()->width() - width) / 2 : -horizontalScrollBar()->value();
    const double y = height < viewport()->height() ? (viewport()->height() - height) / 2 : -verticalScrollBar()->value();
    // Whole pixels, since centring can leave halves: (1000 - 901) / 2 + 24 = 73.5 becomes 74.
    return { std::round(x + kPad), std::round(y + kPad) };
}

QTransform SheetView::PageToView() const
{
    const QPointF origin = Origin();
    // Scales first and shifts after: at zoom 4 with the origin at (24, 24), page point (10, 20)
    // lands on pixel (64, 104).
    return QTransform(zoom_, 0, 0, zoom_, origin.x(), origin.y());
}

std::optional<std::size_t> SheetView::ItemAt(QPointF page) const
{
    const Sheet& sheet = Shown();
    // From the last item down, as later items lie on top. Testing before the decrement makes an
    // empty sheet end at once without the unsigned index wrapping.
    for (std::size_t i = sheet.items.size(); i-- > 0;) {
        const SheetItem& item = sheet.items[i];
        if (!item.visible) continue;
        const PlaneSize plane = ItemPlane(item, figures_);
        bool invertible = false;
        // The point is carried into the item's own upright plane, so a turned box is tested by its
        // true edges and not by its bounding rectangle. The edges count as inside; an item whose
        // map has no inverse is passed over.
        const QPointF local = ItemToPage(item, plane.width, plane.height).inverted(&invertible).map(page);
        if (invertible && local.x() >= 0 && local.y() >= 0 && local.x() <= plane.width && local.y() <= plane.height)
            return i;
    }
    return std::nullopt;
}

std::optional<QPointF> SheetView::RotateHandle() const
{
    if (selection_.size() != 1) return std::nullopt;
    const SheetItem& item = Shown().items[selection_.front()];
    const PlaneSize plane = ItemPlane(item, figures_);
    const std::array<QPointF, 4> corners = ItemCorners(item, plane.width, plane.height);
    const QTransform view = PageToView();
    // Corners 0 and 1 are taken as the ends of the top edge, which turns with the item.
    const QPointF topMiddle = view.map((corners[0] + corners[1]) / 2);
    const QPointF centre = view.map(QPointF(item.xMm, item.yMm));
    const double length = Distance(topMiddle, centre);
    // Without a distance there is no direction to push the handle in, and the division below would
    // fail.
    if (length <= 0) return std::nullopt;
    // Pushed outward by a fixed number of pixels at each zoom: with the centre at (100, 100) and
    // the top middle at (100, 60), the handle stands at (100, 38).
    return topMiddle + (topMiddle - centre) * (kRotateReach / length);
}

std::vector<QPointF> SheetView::CornerHandles() const
{
    if (selection_.size() != 1) return { };
    const SheetItem& item = Shown().items[selection_.front()];
    const PlaneSize plane = ItemPlane(item, figures_);
    const QTransform view = PageToView();
    std::vector<QPointF> handles;
    for (const QPointF& corner : ItemCorners(item, plane.width, plane.height)) handles.push_back(view.map(corner));
    return handles;
}

void SheetView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QTransform view = PageToView();
    const Sheet& sheet = Shown();
    if (settling_) {
        // The last picture, scaled from its zoom to this one: fast, while the steps go on.
        painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        // From the old picture's pixels back to page millimetres, then to today's pixels. Set
        // after the grey fill, which is in view pixels. frame_ holds no selection, so the outline
        // and handles are absent until the steps rest.
        painter.setTransform(frameView_.inverted() * view);
        painter.drawImage(0, 0, frame_);
        return;
    }
    // The whole viewport is drawn even when a small part was asked for, because a later zoom step
    // scales the entire picture.
    if (frame_.size() != viewport()->size()) frame_ = QImage(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter framePainter(&frame_);
        PaintSheetView(framePainter, frame_.rect(), view, sheet, figures_.DrawingsOf(sheet), &layers_);
    }
    layers_.Sweep();
    // Kept together with frame_: the scaling above is right just as long as this is the map the
    // picture was drawn with.
    frameView_ = view;
    painter.drawImage(event->rect().topLeft(), frame_, event->rect());

    // The selection, in view pixels.
    const QColor highlight = palette().color(QPalette::Highlight);
    QPen outline(highlight, 1, Qt::DashLine);
    for (std::size_t index : selection_) {
        const SheetItem& item = sheet.items[index];
        const PlaneSize plane = ItemPlane(item, figures_);
        QPolygonF box;
        for (const QPointF& corner : ItemCorners(item, plane.width, plane.height)) box << view.map(corner);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(box);
    }
    if (const std::optional<QPointF> rotate = RotateHandle()) {
        // RotateHandle gave a point, so exactly one item is selected and the corners are there to
        // index.
        const std::vector<QPointF> corners = CornerHandles();
        painter.setPen(QPen(highlight, 1));
        painter.drawLine((corners[0] + corners[1]) / 2, *rotate);
        painter.setBrush(Qt::white);
        painter.drawEllipse(*rotate, kHandle + 1, kHandle + 1);
        for (const QPointF& corner : corners)
            painter.drawRect(QRectF(corner - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)));
    }
}

void SheetView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fitted_)
        FitPage();
    else
        UpdateScrollBars();
}

// No pixels are shifted here: PageToView reads the bars' values, so a repaint puts the page in its
// new place.
void SheetView::scrollContentsBy(int, int) { viewport()->update(); }

void SheetView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A wheel notch is 120 units. Finer devices send parts of one: 60 gives half a step, a factor
    // of 1.25 to the power 0.5, about 1.12.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    ZoomStep(zoom_ * std::pow(kZoomStep, steps), event->position());
    event->accept();
}

void SheetView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::MiddleButton) {
        gesture_ = Gesture::Pan;
        panFrom_ = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressView_ = at;
    pressPage_ = PageToView().inverted().map(at);
    // The drag is worked out from this copy at each move, so rounding does not pile up. The
    // preview is emptied before the handles are looked up, since they are placed by Shown().
    start_ = document_.sheet();
    preview_.reset();
    // The handles go before the items, as they may lie over one. The reach of 7 pixels is a little
    // more than what is drawn.
    if (const std::optional<QPointF> rotate = RotateHandle(); rotate && Distance(*rotate, at) <= kHandle + 3) {
        gesture_ = Gesture::Rotate;
        return;
    }
    for (const QPointF& corner : CornerHandles())
        if (Distance(corner, at) <= kHandle + 3) {
            gesture_ = Gesture::Resize;
            return;
        }
    const std::optional<std::size_t> hit = ItemAt(pressPage_);
    if (!hit) {
        if (!(event->modifiers() & Qt::ControlModifier)) Select({ });
        gesture_ = Gesture::None;
        return;
    }
    // Relies on selection_ being ascending, which Select and DocumentChanged keep.
    const bool selected = std::binary_search(selection_.begin(), selection_.end(), *hit);
    if (event->modifiers() & Qt::ControlModifier) {
        std::vector<std::size_t> items = selection_;
        if (selected)
            items.erase(std::find(items.begin(), items.end(), *hit));
        else
            items.push_back(*hit);
        Select(items);
        // Taking an item out ends the gesture; adding one lets the same press go on to drag the
        // whole selection.
        gesture_ = selected ? Gesture::None : Gesture::Move;
        return;
    }
    // A press on an item already selected keeps the others, so that several can be dragged
    // together.
    if (!selected) Select({ *hit });
    gesture_ = Gesture::Move;
}

void SheetView::DragTo(QPointF view, bool shift)
{
    const QPointF page = PageToView().inverted().map(view);
    if (gesture_ == Gesture::Move) {
        double dx = page.x() - pressPage_.x(), dy = page.y() - pressPage_.y();
        if (shift) {
            // The distance is rounded, not the place: an item at 10.25 mm dragged by 3.4 mm lands
            // at 13.25.
            dx = std::round(dx);
            dy = std::round(dy);
        }
        preview_ = MoveItems(start_, selection_, dx, dy);
    } else if (selection_.size() == 1) {
        const SheetItem& item = start_.items[selection_.front()];
        const QPointF centre(item.xMm, item.yMm);
        if (gesture_ == Gesture::Rotate) {
            // The handle stands above the box: the box's rotation is the mouse's angle about the
            // centre less a quarter turn back. Angles grow clockwise on the page (y down).
            const QPointF to = page - centre;
            if (to.isNull()) return;
            // Straight above the centre the angle is -90, which gives 0; to the right it is 0,
            // which gives 90. With Shift, 52 goes to 45.
            double turned = std::atan2(to.y(), to.x()) * 180 / std::numbers::pi + 90;
            if (shift) turned = std::round(turned / 15) * 15;
            // RotateItems is given the difference from the rotation at the press: from 30 to 90
            // degrees it gets 60.
            preview_ = RotateItems(start_, selection_, turned - item.rotationDeg);
        } else if (gesture_ == Gesture::Resize) {
            const double from = Distance(pressPage_, centre);
            if (from <= 0) return;
            // The width grows as the mouse's distance from the centre does: pressed at 50 mm and
            // now at 75, a width of 100 becomes 150. Rounding may step past a limit that is not
            // whole, hence the second clamp.
            double width = std::clamp(item.widthMm * Distance(page, centre) / from, kMinItemWidthMm, kMaxItemWidthMm);
            if (shift) width = std::clamp(std::round(width), kMinItemWidthMm, kMaxItemWidthMm);
            preview_ = ResizeItems(start_, selection_, width / item.widthMm);
        }
    }
    viewport()->update();
}

void SheetView::mouseMoveEvent(QMouseEvent* event)
{
    if (gesture_ == Gesture::Pan) {
        const QPoint now = event->position().toPoint();
        const QPoint by = now - panFrom_;
        panFrom_ = now;
        // The bars go against the mouse, so the page moves with it. panFrom_ advances each time,
        // so each event adds just its own part.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - by.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - by.y());
        return;
    }
    if (gesture_ == Gesture::None || selection_.empty()) return;
    // A click that wobbles by a pixel is no move.
    if (!preview_ && gesture_ == Gesture::Move && Distance(event->position(), pressView_) < 2) return;
    DragTo(event->position(), event->modifiers() & Qt::ShiftModifier);
}

void SheetView::mouseReleaseEvent(QMouseEvent* event)
{
    const Gesture gesture = gesture_;
    gesture_ = Gesture::None;
    if (gesture == Gesture::Pan) {
        viewport()->unsetCursor();
        return;
    }
    // No preview means a click without a drag, which leaves no undo step.
    if (event->button() != Qt::LeftButton || !preview_) return;
    Sheet changed = std::move(*preview_);
    // Emptied before Edit, so that what listens to Changed finds Shown() giving the document's
    // sheet.
    preview_.reset();
    const bool many = selection_.size() > 1;
    const QString name = gesture == Gesture::Rotate   ? tr("Rotate Item")
                         : gesture == Gesture::Resize ? tr("Resize Item")
                         : many                       ? tr("Move Items")
                                                      : tr("Move Item");
    document_.Edit(name, std::move(changed));
    viewport()->update();
}

void SheetView::Nudge(double dxMm, double dyMm)
{
    if (selection_.empty()) return;
    document_.Edit(selection_.size() > 1 ? tr("Nudge Items") : tr("Nudge Item"),
                   MoveItems(document_.sheet(), selection_, dxMm, dyMm));
}

void SheetView::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected, the arrows scroll the page.
    if (selection_.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Each press, repeats included, is an edit of its own, worked out from the document as it then
    // stands.
    const double step = event->modifiers() & Qt::ShiftModifier ? 0.1 : 1;
    switch (event->key()) {
    case Qt::Key_Left: Nudge(-step, 0); break;
    case Qt::Key_Right: Nudge(step, 0); break;
    case Qt::Key_Up: Nudge(0, -step); break;
    case Qt::Key_Down: Nudge(0, step); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace rollograph::app
