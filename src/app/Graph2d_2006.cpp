#include "app/Graph2d_2006.h"

#include "app/about.h"
#include "app/design_font.h"
#include "app/application.h"
#include "app/error_report.h"
#include "app/figure_statistics.h"
#include "app/open_figure.h"
#include "app/page_setup_dialog.h"
#include "app/picture.h"
#include "app/print_figure.h"
#include "app/save_animation.h"
#include "app/services.h"
#include "core/recipe/command.h"

#include <QAction>
#include <QFileInfo>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QWindowStateChangeEvent>

#include <algorithm>

TDraw2D* Draw2D = nullptr;

namespace {

// The most rows one drawImage of the plane's paint converts.
constexpr int kStripRows = 32;

} // namespace

TDraw2D::TDraw2D(rollograph::Plane& plane, rollograph::app::Services& services, QWidget* parent)
    : QWidget(parent), plane_(plane), services_(services)
{
    // The design font; the plane draws no text, but the window carries it like every form.
    setFont(rollograph::app::SansFont(10));
    // Every paint covers its region completely: the bitmap, and white beyond it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(rollograph::kPlaneSide, rollograph::kPlaneSide);

    // Drawing only asks for a repaint of what changed; it is painted when events are next
    // processed, never in the middle of a command.
    plane_.SetRepaintRequest([this](const rollograph::ChangedRects& damage) { AskRepaint(damage); });

    // The window's commands, by key while the window is active and from its context menu.
    menu_ = new QMenu(this);
    for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions()) {
        auto* action = new QAction(row.Text(), this);
        actions_[static_cast<std::size_t>(row.command)] = action;
        connect(action, &QAction::triggered, this, [this, run = row.run] { run(*this, this); });
        if (!row.keys.isEmpty()) {
            action->setShortcuts(row.keys);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        if (!row.text) continue;
        if (row.newGroup) menu_->addSeparator();
        menu_->addAction(action);
    }
    Action(rollograph::app::WindowCommand::ClosingTurns)->setEnabled(false);
    // A disabled entry says why in its tooltip.
    menu_->setToolTipsVisible(true);
    // The keys work whatever the menu last showed; a step that is not there does nothing.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions())
            if (row.enabled && !row.keys.isEmpty()) Action(row.command)->setEnabled(true);
    });
    setAcceptDrops(true);
}

TDraw2D::~TDraw2D()
{
    plane_.SetRepaintRequest({ });
    if (Draw2D == this) Draw2D = nullptr;
}

void TDraw2D::SetPlaneSize(int W, int H)
{
    plane_.SetPlaneSize(W, H);
    update();
    setVisible(true);
}

void TDraw2D::SavePicture(QWidget* owner)
{
    namespace app = rollograph::app;
    app::RunHandler(services_, [&] {
        const FigureFacts facts = figureSource_ ? figureSource_() : FigureFacts { };
        // The picture is taken as the dialog is confirmed: what the plane shows then.
        const QPointer<TDraw2D> self(this);
        app::SavePicture(
            services_, owner ? owner : this,
            [self] {
                if (!self) return app::PictureSnapshot { };
                app::PictureSnapshot snapshot = app::TakeSnapshot(self->plane_.Image(), self->Recipe());
                snapshot.frames = self->figureSource_ ? self->figureSource_().frames : -1;
                return snapshot;
            },
            facts.name);
    });
}

void TDraw2D::OpenPageSetup(QWidget* owner)
{
    rollograph::app::RunHandler(services_, [&] { rollograph::app::ShowPageSetup(services_, owner ? owner : this); });
}

void TDraw2D::PrintFigure(QWidget* owner, bool preview)
{
    rollograph::app::RunHandler(services_, [&] {
        rollograph::app::PrintFigure(services_, owner ? owner : this, Recipe(), rollograph::app::LoadPageSettings(),
                                     preview);
    });
}

void TDraw2D::ShowFigureStatistics(QWidget* owner)
{
    rollograph::app::RunHandler(services_, [&] {
        rollograph::app::ShowFigureStatistics(services_, owner ? owner : this, Recipe(),
                                              rollograph::app::LoadPageSettings());
    });
}

void TDraw2D::SaveAnimation(QWidget* owner)
{
    rollograph::app::RunHandler(services_, [&] {
        const FigureFacts facts = figureSource_ ? figureSource_() : FigureFacts { };
        rollograph::app::SaveAnimation(services_, owner ? owner : this, Recipe(), facts.name);
    });
}

void TDraw2D::CopyPicture()
{
    rollograph::app::RunHandler(
        services_, [this] { rollograph::app::CopyPicture(rollograph::app::TakeSnapshot(plane_.Image(), Recipe())); });
}

std::string TDraw2D::Recipe() const { return recipeSource_ ? recipeSource_() : std::string(); }

void TDraw2D::SetCompanion(QWidget* companion) { companion_ = companion; }

void TDraw2D::SetRecipeSource(std::function<std::string()> source) { recipeSource_ = std::move(source); }

void TDraw2D::SetFigureSource(std::function<FigureFacts()> source) { figureSource_ = std::move(source); }

void TDraw2D::SetClosingTurnsAvailable(bool available, const QString& whyNot)
{
    QAction* closingTurns = Action(rollograph::app::WindowCommand::ClosingTurns);
    closingTurns->setEnabled(available);
    closingTurns->setToolTip(available || whyNot.isEmpty() ? closingTurns->text() : whyNot);
    closingTurns->setStatusTip(available ? QString() : whyNot);
}

void TDraw2D::SetStepSource(std::function<StepNames()> source) { stepSource_ = std::move(source); }

void TDraw2D::SetLastFigure(const QString& path) { lastFigure_ = path; }

void TDraw2D::SetAnimatingSource(std::function<bool()> source) { animatingSource_ = std::move(source); }

void TDraw2D::AddCompanionActions(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    QAction* closingTurns = Action(rollograph::app::WindowCommand::ClosingTurns);
    menu_->insertActions(closingTurns, actions);
    menu_->insertSeparator(closingTurns);
}

void TDraw2D::dragEnterEvent(QDragEnterEvent* event) { rollograph::app::AcceptFigureDrag(event); }

void TDraw2D::dropEvent(QDropEvent* event)
{
    const QString path = rollograph::app::TakeFigureDrop(event);
    if (!path.isEmpty()) emit figureDropped(path);
}

void TDraw2D::ShowControlPanel() { emit showControlPanelRequested(); }

void TDraw2D::ShowAbout(QWidget* owner)
{
    rollograph::app::RunHandler(services_, [&] { rollograph::app::ShowAbout(services_, owner ? owner : this); });
}

void TDraw2D::contextMenuEvent(QContextMenuEvent* event)
{
    PopUpMenu(event->globalPos());
    event->accept();
}

rollograph::app::MenuState TDraw2D::CurrentMenuState() const
{
    const QWidget* panel = companion_;
    const StepNames steps = CurrentSteps();
    rollograph::app::MenuState state;
    state.undo = steps.undo.has_value();
    state.redo = steps.redo.has_value();
    state.animating = animatingSource_ && animatingSource_();
    state.lastFigureKept = !lastFigure_.isEmpty() && QFileInfo(lastFigure_).isFile();
    state.panelOffScreen = panel && (!panel->isVisible() || panel->isMinimized());
    return state;
}

void TDraw2D::PopUpMenu(const QPoint& at)
{
    using rollograph::app::WindowCommand;
    const StepNames steps = CurrentSteps();
    const rollograph::app::MenuState state = CurrentMenuState();
    // An ampersand in a quoted text must show as itself, not mark a key.
    const auto entry = [](const QString& verb, const std::optional<std::string>& step) {
        QString text = verb;
        if (step) text += QLatin1Char(' ') + QString::fromStdString(*step).replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    };
    Action(WindowCommand::Undo)->setText(entry(tr("Undo"), steps.undo));
    Action(WindowCommand::Redo)->setText(entry(tr("Redo"), steps.redo));
    // Why an entry is greyed out, where it is: a tooltip (and status tip) of its own.
    for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions()) {
        if (!row.enabled) continue;
        QAction* action = Action(row.command);
        action->setEnabled(row.enabled(state));
        const QString tip = action->isEnabled() ? QString() : row.WhyNot();
        action->setToolTip(tip.isEmpty() ? action->text() : tip);
        action->setStatusTip(tip);
    }
    menu_->popup(at);
}

namespace {

QRect ToQRect(const rollograph::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

void TDraw2D::AskRepaint(const rollograph::ChangedRects& damage)
{
    // A frame's figures each report their rectangles; they are gathered here, where an erased
    // figure and the same figure drawn a pixel away merge, and handed to Qt once, as the
    // repaint begins: Qt's region would keep every overlap as bands of rectangles of its own.
    for (const rollograph::Rect& r : damage.Rects()) pending_.Add(r);
    if (repaintAsked_ || !isVisible() || !updatesEnabled()) return;
    // Any one of them starts the repaint; the rest join it in event().
    for (const rollograph::Rect& r : damage.Rects()) {
        const QRect first = ToQRect(r) & rect();
        if (first.isEmpty()) continue;
        update(first);
        repaintAsked_ = true;
        return;
    }
}

bool TDraw2D::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        repaintAsked_ = false;
        if (!pending_.Empty()) {
            QRegion region;
            for (const rollograph::Rect& r : pending_.Rects()) region += ToQRect(r);
            pending_.Clear();
            update(region);
        }
    }
    return QWidget::event(event);
}

void TDraw2D::paintEvent(QPaintEvent* event)
{
    const rollograph::Bitmap& bitmap = plane_.Image();
    // A view onto the bitmap's own bytes (B, G, R per pixel, rows Stride() apart): no copy.
    const QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                       QImage::Format_BGR888);
    const QRect imageRect(0, 0, bitmap.Width(), bitmap.Height());

    QPainter painter(this);
    for (const QRect& r : event->region()) {
        const QRect shown = r & imageRect;
        // In strips of a few rows: QPainter hands the conversion of a taller piece to worker
        // threads, and waking them costs more than the copy.
        for (int top = shown.top(); top <= shown.bottom(); top += kStripRows) {
            const QRect strip(shown.left(), top, shown.width(), std::min(kStripRows, shown.bottom() + 1 - top));
            painter.drawImage(strip.topLeft(), image, strip);
        }
        const QRegion beyond = QRegion(r) - QRegion(shown);
        for (const QRect& w : beyond) painter.fillRect(w, Qt::white);
    }
}

void TDraw2D::closeEvent(QCloseEvent* event)
{
    // The window stays; the program's event loop ends, after the animation if one runs.
    event->ignore();
    rollograph::app::RequestQuit();
}

void TDraw2D::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool wasMinimised = change->oldState().testFlag(Qt::WindowMinimized);
    const bool minimised = windowState().testFlag(Qt::WindowMinimized);
    QWidget* panel = companion_;
    if (!panel) return;
    if (minimised && !wasMinimised) {
        panelMinimisedWithMe_ = panel->isVisible() && !panel->isMinimized();
        if (panelMinimisedWithMe_) panel->showMinimized();
    } else if (!minimised && wasMinimised) {
        if (panelMinimisedWithMe_ && panel->isVisible() && panel->isMinimized())
            panel->setWindowState(panel->windowState() & ~Qt::WindowMinimized);
        panelMinimisedWithMe_ = false;
    }
}
