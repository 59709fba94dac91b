#include "app/Graph2d_2006.h"

#include "app/about.h"
#include "app/application.h"
#include "app/error_report.h"
#include "app/figure_statistics.h"
#include "app/open_figure.h"
#include "app/page_setup_dialog.h"
#include "app/picture.h"
#include "app/print_figure.h"
#include "app/save_animation.h"
#include "app/services.h"

#include <QAction>
#include <QFileInfo>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QWindowStateChangeEvent>

TDraw2D* Draw2D = nullptr;

namespace {

// The design font; the plane draws no text, but the window carries it like every form.
QFont DesignFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans"),
                       QStringLiteral("DejaVu Sans") });
    font.setPixelSize(10);
    return font;
}

} // namespace

TDraw2D::TDraw2D(rollograph::Plane& plane, rollograph::app::Services& services, QWidget* parent)
    : QWidget(parent), plane_(plane), services_(services)
{
    setWindowTitle(QStringLiteral("2D Graphic Plane"));
    setFont(DesignFont());
    // Every paint covers its region completely: the bitmap, and white beyond it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    move(363, 99);
    resize(500, 500);

    // Drawing only asks for a repaint of what changed; Qt merges the requests and paints when
    // events are next processed, never in the middle of a command.
    plane_.SetRepaintRequest([this](const rollograph::Rect& r) {
        if (!r.Empty()) update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    });

    // The picture's commands, by key while the window is active and from its context menu.
    savePicture_ = new QAction(QStringLiteral("Save Picture\u2026"), this);
    savePicture_->setShortcut(QKeySequence::Save);
    connect(savePicture_, &QAction::triggered, this, [this] { SavePicture(); });
    saveAnimation_ = new QAction(QStringLiteral("Save Animation\u2026"), this);
    saveAnimation_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAnimation_, &QAction::triggered, this, [this] { SaveAnimation(); });
    copyPicture_ = new QAction(QStringLiteral("Copy Picture"), this);
    copyPicture_->setShortcut(QKeySequence::Copy);
    connect(copyPicture_, &QAction::triggered, this, &TDraw2D::CopyPicture);
    openFigure_ = new QAction(QStringLiteral("Open Figure\u2026"), this);
    openFigure_->setShortcut(QKeySequence::Open);
    connect(openFigure_, &QAction::triggered, this, &TDraw2D::openFigureRequested);
    closingTurns_ = new QAction(QStringLiteral("Turns to Close the Figure"), this);
    closingTurns_->setEnabled(false);
    connect(closingTurns_, &QAction::triggered, this, &TDraw2D::closingTurnsRequested);
    showPanel_ = new QAction(QStringLiteral("Show Control Panel"), this);
    connect(showPanel_, &QAction::triggered, this, &TDraw2D::ShowControlPanel);
    undo_ = new QAction(QStringLiteral("Undo"), this);
    undo_->setShortcuts(QKeySequence::Undo);
    connect(undo_, &QAction::triggered, this, &TDraw2D::undoRequested);
    redo_ = new QAction(QStringLiteral("Redo"), this);
    redo_->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    connect(redo_, &QAction::triggered, this, &TDraw2D::redoRequested);
    paste_ = new QAction(QStringLiteral("Paste Figure"), this);
    paste_->setShortcut(QKeySequence::Paste);
    connect(paste_, &QAction::triggered, this, &TDraw2D::pasteRequested);
    reopen_ = new QAction(QStringLiteral("Reopen Last Figure"), this);
    connect(reopen_, &QAction::triggered, this, &TDraw2D::reopenRequested);
    print_ = new QAction(QStringLiteral("Print\u2026"), this);
    print_->setShortcut(QKeySequence::Print);
    connect(print_, &QAction::triggered, this, [this] { PrintFigure(); });
    stop_ = new QAction(QStringLiteral("Stop"), this);
    stop_->setShortcut(Qt::Key_Escape);
    connect(stop_, &QAction::triggered, this, &TDraw2D::stopRequested);
    about_ = new QAction(QStringLiteral("About Rollograph"), this);
    connect(about_, &QAction::triggered, this, [this] { rollograph::app::ShowAbout(services_, this); });
    exit_ = new QAction(QStringLiteral("Exit"), this);
    exit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit_, &QAction::triggered, this, &TDraw2D::exitRequested);
    // The keyboard's way to the context menu, which Qt gives only the Menu key on its own.
    auto* menuKey = new QAction(this);
    menuKey->setShortcuts({ QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu) });
    connect(menuKey, &QAction::triggered, this, [this] { PopUpMenu(mapToGlobal(rect().center())); });
    for (QAction* action : { undo_, redo_, savePicture_, saveAnimation_, copyPicture_, paste_, openFigure_, print_, stop_,
                             exit_, menuKey }) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    menu_ = new QMenu(this);
    menu_->addAction(undo_);
    menu_->addAction(redo_);
    menu_->addAction(stop_);
    menu_->addSeparator();
    menu_->addAction(savePicture_);
    menu_->addAction(saveAnimation_);
    menu_->addAction(copyPicture_);
    menu_->addAction(paste_);
    menu_->addAction(openFigure_);
    menu_->addAction(reopen_);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Page Setup\u2026"), this, [this] { OpenPageSetup(); });
    menu_->addAction(QStringLiteral("Print Preview\u2026"), this, [this] { PrintFigure(nullptr, true); });
    menu_->addAction(print_);
    menu_->addAction(QStringLiteral("Figure Statistics\u2026"), this, [this] { ShowFigureStatistics(); });
    menu_->addSeparator();
    menu_->addAction(closingTurns_);
    menu_->addSeparator();
    menu_->addAction(showPanel_);
    menu_->addSeparator();
    menu_->addAction(about_);
    menu_->addAction(exit_);
    // A disabled entry says why in its tooltip.
    menu_->setToolTipsVisible(true);
    // The keys work whatever the menu last showed; a step that is not there does nothing.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        undo_->setEnabled(true);
        redo_->setEnabled(true);
        stop_->setEnabled(true);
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
    closingTurns_->setEnabled(available);
    closingTurns_->setToolTip(available || whyNot.isEmpty() ? closingTurns_->text() : whyNot);
    closingTurns_->setStatusTip(available ? QString() : whyNot);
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
    menu_->insertActions(closingTurns_, actions);
    menu_->insertSeparator(closingTurns_);
}

void TDraw2D::dragEnterEvent(QDragEnterEvent* event) { rollograph::app::AcceptFigureDrag(event); }

void TDraw2D::dropEvent(QDropEvent* event)
{
    const QString path = rollograph::app::TakeFigureDrop(event);
    if (!path.isEmpty()) emit figureDropped(path);
}

void TDraw2D::ShowControlPanel() { emit showControlPanelRequested(); }

void TDraw2D::contextMenuEvent(QContextMenuEvent* event)
{
    PopUpMenu(event->globalPos());
    event->accept();
}

void TDraw2D::PopUpMenu(const QPoint& at)
{
    const QWidget* panel = companion_;
    showPanel_->setEnabled(panel && (!panel->isVisible() || panel->isMinimized()));
    const StepNames steps = stepSource_ ? stepSource_() : StepNames { };
    // An ampersand in a quoted text must show as itself, not mark a key.
    const auto entry = [](const char* verb, const std::optional<std::string>& step) {
        QString text = QString::fromLatin1(verb);
        if (step) text += QLatin1Char(' ') + QString::fromStdString(*step).replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    };
    undo_->setText(entry("Undo", steps.undo));
    undo_->setEnabled(steps.undo.has_value());
    redo_->setText(entry("Redo", steps.redo));
    redo_->setEnabled(steps.redo.has_value());
    reopen_->setEnabled(!lastFigure_.isEmpty() && QFileInfo(lastFigure_).isFile());
    stop_->setEnabled(animatingSource_ && animatingSource_());
    // Why an entry is greyed out, where it is: a tooltip (and status tip) of its own.
    const auto reason = [](QAction* action, const QString& why) {
        const QString tip = action->isEnabled() ? QString() : why;
        action->setToolTip(tip.isEmpty() ? action->text() : tip);
        action->setStatusTip(tip);
    };
    reason(undo_, QStringLiteral("Nothing to undo yet"));
    reason(redo_, QStringLiteral("Nothing undone to redo"));
    reason(stop_, QStringLiteral("No animation is running: Start runs one"));
    reason(reopen_, QStringLiteral("No figure kept from an earlier run"));
    reason(showPanel_, QStringLiteral("The control panel is on screen"));
    // Not exec(): the menu runs no loop of its own, so an animation's wait goes on around it.
    menu_->popup(at);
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
        if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), image, shown);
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
