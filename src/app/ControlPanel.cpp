#include "app/ControlPanel.h"

#include "app/Graph2d_2006.h"
#include "app/application.h"
#include "app/error_report.h"
#include "app/open_figure.h"
#include "app/picture.h"
#include "app/paste_figure.h"
#include "app/replay_task.h"
#include "app/replay_words.h"
#include "app/services.h"
#include "core/mechanism/closing.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHideEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

TControl_Panel* Control_Panel = nullptr;

using rollograph::Field;
using rollograph::Toggle;
using rollograph::app::RunHandler;

namespace {

// The outer frame as designed: left, top, width, height on the screen, frame included.
constexpr int kFrameLeft = 15, kFrameTop = 41, kFrameWidth = 276, kFrameHeight = 376;

// How long a panel shown again is held at its place while the window manager maps it.
constexpr int kSettleMs = 1000;

// How long Exit waits for the last figure's write and the work beside to stop.
constexpr int kExitWaitMs = 500;

// A font of `pixels` character height: the design's face by name first, then faces of the
// same kind that this system may have.
QFont DesignFont(const QStringList& families, int pixels)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

QFont SansFont(int pixels)
{
    return DesignFont({ "MS Sans Serif", "Nimbus Sans", "Liberation Sans", "DejaVu Sans" }, pixels);
}

QFont SymbolFont(int pixels)
{
    return DesignFont({ "Symbol", "Standard Symbols PS", "DejaVu Sans" }, pixels);
}

QFont SmallFont(int pixels)
{
    return DesignFont({ "Small Fonts", "Nimbus Sans Narrow", "Nimbus Sans", "DejaVu Sans" }, pixels);
}

// The copyright sign in `font`. A symbol-encoded face such as Symbol keeps the sign at the
// code of its own encoding (0xE3, the sans-serif form), where a Unicode face has U+00A9.
QString CopyrightSign(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
        return QString(QChar(0xE3));
    return QStringLiteral("\u00A9");
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// The panel's surroundings: an animation's wait sleeps on the event queue until something
// arrives and handles it, the pacing timer's tick included, so handlers run nested there.
class TControl_Panel::Host final : public rollograph::PanelHost {
public:
    explicit Host(TControl_Panel& window) : window_(window) { }

    void ProcessEvents(rollograph::Panel&) override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    void StepEnded(rollograph::Panel&) override { window_.StepEnded(); }

private:
    TControl_Panel& window_;
};

ClickLabel::ClickLabel(const QString& caption, QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetCaption(caption);
}

void ClickLabel::SetCaption(const QString& caption)
{
    setText(caption);
    adjustSize();
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

TControl_Panel::TControl_Panel(rollograph::app::Services& services, QWidget* parent)
    : QWidget(parent), State(model_.mechanism()), services_(services), host_(std::make_unique<Host>(*this)),
      lastFigure_(std::make_unique<rollograph::app::LastFigure>(rollograph::app::LastFigurePath()))
{
    Control_Panel = this;
    model_.SetHost(host_.get());
    setWindowTitle(QStringLiteral("Control panel"));
    setFont(SansFont(10));

    const auto button = [this](const char* name, const char* caption, int x, int y, int w, int h) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    const auto edit = [this](Field field, int x, int y, int w, int h) {
        const int i = static_cast<int>(field);
        auto* e = new QLineEdit(Text(rollograph::kStartTexts[i]), this);
        e->setObjectName(Text(rollograph::kFieldNames[i]));
        e->setGeometry(x, y, w, h);
        e->setFocusPolicy(Qt::StrongFocus);
        e->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
        e->setCursorPosition(0);
        // What a screen reader calls the field: the words of its labels.
        e->setAccessibleName(Text(rollograph::kFieldLabels[i]));
        return e;
    };
    const auto label = [this](const char* name, const QString& caption, int x, int y, const QFont& font) {
        auto* l = new ClickLabel(QString(), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        l->move(x, y);
        l->SetCaption(caption);
        return l;
    };
    const QFont text15 = SansFont(15);
    const QFont panelFont = font();
    const auto caption = [](Toggle t) { return Text(rollograph::Info(t).startCaption); };

    // Created in the order of the design's fields.
    Start_Button = button("Start_Button", "Start", 78, 13, 59, 27);
    Button1 = button("Button1", "Exit", 150, 13, 59, 27);
    StaticText5 = label("StaticText5", QStringLiteral("Scale"), 46, 46, text15);
    EditX1 = edit(Field::EditX1, 39, 72, 40, 21);
    EditX2 = edit(Field::EditX2, 91, 72, 40, 21);
    EditY1 = edit(Field::EditY1, 39, 98, 40, 21);
    EditY2 = edit(Field::EditY2, 91, 98, 40, 21);
    EditY2->setEnabled(false);
    StaticText2 = label("StaticText2", QStringLiteral("x"), 20, 72, text15);
    StaticText7 = label("StaticText7", QStringLiteral("y"), 20, 98, text15);
    EditR2 = edit(Field::EditR2, 39, 267, 46, 21);
    Button2 = button("Button2", "Setting", 7, 13, 60, 27);
    StaticText1 = label("StaticText1", QStringLiteral("Course"), 23, 130, text15);
    StaticText3 = label("StaticText3", caption(Toggle::SetUvnitrR2), 20, 241, text15);
    StaticText4 = label("StaticText4", QStringLiteral("R ="), 13, 156, text15);
    EditR0 = edit(Field::EditR0, 39, 156, 46, 21);
    StaticText6 = label("StaticText6", QStringLiteral("r ="), 20, 267, text15);
    StaticText8 = label("StaticText8", QString(), 150, 72, panelFont);
    StaticText8->resize(4, 4);  // empty: keeps its designed size
    StaticText9 = label("StaticText9", QStringLiteral("Length of the Pen"), 39, 293, text15);
    EditP = edit(Field::EditP, 39, 319, 46, 21);
    StaticText10 = label("StaticText10", QStringLiteral("*r"), 91, 319, text15);
    StaticText11 = label("StaticText11", QStringLiteral("No. of Turn"), 88, 130, text15);
    EditN = edit(Field::EditN, 104, 156, 46, 21);
    StaticText12 = label("StaticText12", caption(Toggle::SetUvnitrR1), 20, 189, text15);
    StaticText13 = label("StaticText13", QStringLiteral("r="), 13, 215, text15);
    EditR1 = edit(Field::EditR1, 39, 215, 46, 21);
    StaticText14 = label("StaticText14", QStringLiteral("Speed"), 104, 189, text15);
    StaticText15 = label("StaticText15", QStringLiteral("Speed"), 104, 241, text15);
    EditV1 = edit(Field::EditV1, 104, 215, 46, 21);
    EditV2 = edit(Field::EditV2, 104, 267, 46, 21);
    StaticText16 = label("StaticText16", QStringLiteral("Turn Dir."), 163, 189, text15);
    StaticText17 = label("StaticText17", QStringLiteral("Turn Dir"), 163, 241, text15);
    StaticText18 = label("StaticText18", caption(Toggle::SetSmysl1), 169, 215, SansFont(19));
    StaticText19 = label("StaticText19", caption(Toggle::SetSmysl2), 169, 267, SansFont(19));
    StaticText20 = label("StaticText20", CopyrightSign(SymbolFont(9)), 131, 319, SymbolFont(9));
    StaticText21 = label("StaticText21", QStringLiteral("Rollograph 2026"), 144, 319, SmallFont(9));
    // The labels that switch something look clickable and say what they switch. A screen
    // reader names each by what it switches and gives its caption, the state, as its
    // description (ShowToggle).
    const struct {
        ClickLabel* label;
        const char* name;
        const char* tip;
    } toggles[] = {
        { StaticText12, "Circle 1 rolls inside or outside", "Click to roll circle 1 outside or inside the course" },
        { StaticText3, "Circle 2 rolls inside or outside", "Click to roll circle 2 outside or inside circle 1" },
        { StaticText18, "Circle 1 turning direction", "Click to switch the turning direction of circle 1 (+ or -)" },
        { StaticText19, "Circle 2 turning direction", "Click to switch the turning direction of circle 2 (+ or -)" },
    };
    for (const auto& t : toggles) {
        t.label->setCursor(Qt::PointingHandCursor);
        t.label->setToolTip(QString::fromLatin1(t.tip));
        t.label->setAccessibleName(QString::fromLatin1(t.name));
    }
    // The sign is a character of a symbol face: its text means nothing read out.
    StaticText20->setAccessibleName(QStringLiteral("Copyright"));
    for (ClickLabel* sign : { StaticText18, StaticText19 }) {
        QPalette palette = sign->palette();
        palette.setColor(QPalette::Window, Qt::white);
        sign->setPalette(palette);
        sign->setAutoFillBackground(true);
    }

    TrackBar1 = new QSlider(Qt::Vertical, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(177, 65, 45, 120);
    TrackBar1->setRange(1, 10);
    TrackBar1->setValue(1);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::TicksRight);
    TrackBar1->setTickInterval(1);
    // Position 1 at the top, beside "max"; Down and Page Down move the thumb down, toward 10.
    TrackBar1->setInvertedAppearance(true);
    TrackBar1->setInvertedControls(true);
    TrackBar1->setFocusPolicy(Qt::StrongFocus);
    TrackBar1->setAccessibleName(QStringLiteral("Animation Speed"));

    StaticText23 = label("StaticText23", QStringLiteral("Speed"), 170, 47, text15);
    StaticText24 = label("StaticText24", QStringLiteral("max"), 227, 71, text15);
    StaticText25 = label("StaticText25", QStringLiteral("min"), 229, 167, text15);

    // Runs for the whole program, from now on: the first tick comes a second from now, and
    // each tick sets the next period from the slider.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);
    Timer1->start();

    // Tab goes round in this order, from the slider back to Start.
    QWidget* const tabOrder[] = { Start_Button, Button1, EditX1, EditX2, EditY1,
                                  EditR2,       Button2, EditR0, EditP,  EditN,
                                  EditR1,       EditV1,  EditV2, TrackBar1 };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(Button2, &QPushButton::clicked, this, &TControl_Panel::CircleDraw);
    connect(Start_Button, &QPushButton::clicked, this, &TControl_Panel::Roll);
    connect(Button1, &QPushButton::clicked, this, &TControl_Panel::Exit);
    connect(StaticText12, &ClickLabel::clicked, this, &TControl_Panel::SetUvnitrR1);
    connect(StaticText3, &ClickLabel::clicked, this, &TControl_Panel::SetUvnitrR2);
    connect(StaticText18, &ClickLabel::clicked, this, &TControl_Panel::SetSmysl1);
    connect(StaticText19, &ClickLabel::clicked, this, &TControl_Panel::SetSmysl2);
    connect(Timer1, &QTimer::timeout, this, &TControl_Panel::Timer1Timer);
    for (QLineEdit* e : Edits()) connect(e, &QLineEdit::textChanged, this, &TControl_Panel::UpdateClosingTurns);
    // The focus leaving an x or y field of the world window for another control of this panel,
    // by mouse or keyboard, derives the top. Leaving for another window does not; the focus
    // comes back to the field first, and the move on from it then counts.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old == EditX1 || old == EditX2 || old == EditY1) && now && now->window() == this) {
            SetY2();
        } else if (qobject_cast<QLineEdit*>(old) && old->window() == this && now && now->window() == this) {
            // A field's new text is one step once the focus leaves it.
            RunHandler(services_, [this] { CommitEdits(); });
        }
    });
    // One step per position the slider is let go at: a drag is one move.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (!TrackBar1->isSliderDown()) RunHandler(services_, [&] { model_.SetSlider(position); });
    });
    connect(TrackBar1, &QSlider::sliderReleased, this,
            [this] { RunHandler(services_, [this] { model_.SetSlider(TrackBar1->value()); }); });

    // The plane's keys work here too, their dialogs over the panel.
    AddKey({ QKeySequence::Save }, [this] {
        if (plane_) plane_->SavePicture(this);
    });
    AddKey({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) }, [this] {
        if (plane_) plane_->SaveAnimation(this);
    });
    AddKey({ QKeySequence::Print }, [this] {
        if (plane_) plane_->PrintFigure(this);
    });
    AddKey({ QKeySequence::Open }, [this] { OpenFigure(this); });
    // Undo, redo and paste from here too, unless an edit field has the focus: then the keys
    // act on its text, as in any text field.
    AddKey({ QKeySequence::Undo }, [this] { Undo(this); });
    AddKey({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) }, [this] { Redo(this); });
    AddKey({ QKeySequence::Paste }, [this] { PasteFigure(this); });
    AddKey({ QKeySequence(Qt::Key_Escape) }, [this] { StopAnimation(); });
    AddKey({ QKeySequence(Qt::CTRL | Qt::Key_Q) }, [this] { Exit(); });
    // The keyboard's way to the context menu, at the middle of the panel.
    AddKey({ QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu) }, [this] {
        if (plane_) plane_->PopUpMenu(mapToGlobal(rect().center()));
    });
    // The switches, checkable, in the order of their keys.
    const struct {
        Toggle toggle;
        const char* text;
        Qt::Key key;
        void (TControl_Panel::*command)();
    } entries[] = {
        { Toggle::SetUvnitrR1, "Circle 1 Rolls Inside", Qt::Key_1, &TControl_Panel::SetUvnitrR1 },
        { Toggle::SetUvnitrR2, "Circle 2 Rolls Inside", Qt::Key_2, &TControl_Panel::SetUvnitrR2 },
        { Toggle::SetSmysl1, "Circle 1 Turns +", Qt::Key_3, &TControl_Panel::SetSmysl1 },
        { Toggle::SetSmysl2, "Circle 2 Turns +", Qt::Key_4, &TControl_Panel::SetSmysl2 },
    };
    for (const auto& e : entries) {
        QAction* action = AddKey({ QKeySequence(Qt::CTRL | e.key) }, [this, command = e.command] { (this->*command)(); });
        action->setText(QString::fromLatin1(e.text));
        action->setCheckable(true);
        toggleActions_[static_cast<int>(e.toggle)] = action;
    }
    for (int t = 0; t < rollograph::kToggleCount; ++t) ShowToggle(static_cast<Toggle>(t));
    setAcceptDrops(true);

    Start_Button->setFocus();
    move(kFrameLeft, kFrameTop);
    resize(kFrameWidth, kFrameHeight);

    Setting();
    UpdateClosingTurns();
    show();
}

TControl_Panel::~TControl_Panel()
{
    // QWidget's destructor moves the focus on, and the panel's own part is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // A figure still being opened is dropped before anything it could be handed to goes.
    delete opening_;
    // The figure as it stands is kept at the end, written before the program goes, a text
    // typed and not yet left included; a run in which nothing was done keeps the figure of the
    // run before.
    RunHandler(services_, [this] { CommitEdits(); });
    if (worked_) KeepFigure();
    lastFigure_.reset();
    model_.SetHost(nullptr);
    delete plane_;
    if (Control_Panel == this) Control_Panel = nullptr;
}

std::array<QLineEdit*, rollograph::kFieldCount> TControl_Panel::Edits() const
{
    return { EditX1, EditX2, EditY1, EditY2, EditR0, EditR1, EditR2, EditP, EditN, EditV1, EditV2 };
}

ClickLabel* TControl_Panel::Caption(Toggle toggle) const
{
    switch (toggle) {
    case Toggle::SetUvnitrR1: return StaticText12;
    case Toggle::SetUvnitrR2: return StaticText3;
    case Toggle::SetSmysl1: return StaticText18;
    case Toggle::SetSmysl2: return StaticText19;
    }
    return nullptr;
}

rollograph::FieldTexts TControl_Panel::Fields() const
{
    const auto edits = Edits();
    rollograph::FieldTexts fields;
    for (int i = 0; i < rollograph::kFieldCount; ++i) fields.text[i] = edits[i]->text().toStdString();
    return fields;
}

std::string TControl_Panel::RecipeText()
{
    // A picture taken reads the fields: a text typed and not yet left is a step first.
    CommitEdits();
    return KeptRecipe();
}

std::string TControl_Panel::KeptRecipe() const
{
    // A recipe beyond the limits is left out of the picture; the picture itself is still saved.
    std::string why;
    return model_.RecipeText(why).value_or(std::string());
}

void TControl_Panel::CommitEdits()
{
    const auto edits = Edits();
    for (int i = 0; i < rollograph::kFieldCount; ++i) {
        const std::string text = edits[i]->text().toStdString();
        if (text != model_.fields().text[i]) model_.SetText(static_cast<Field>(i), text);
    }
}

void TControl_Panel::ShowState()
{
    const auto edits = Edits();
    for (int i = 0; i < rollograph::kFieldCount; ++i) {
        const QString text = Text(model_.fields().text[i]);
        if (edits[i]->text() == text) continue;
        edits[i]->setText(text);
        edits[i]->setCursorPosition(0);
    }
    for (int t = 0; t < rollograph::kToggleCount; ++t) ShowToggle(static_cast<Toggle>(t));
    if (!TrackBar1->isSliderDown() && TrackBar1->value() != model_.Slider()) TrackBar1->setValue(model_.Slider());
    UpdateClosingTurns();
}

void TControl_Panel::StepEnded()
{
    // The figure as this step left it survives whatever comes next.
    worked_ = true;
    KeepFigure();
}

void TControl_Panel::KeepFigure()
{
    std::string why;
    if (std::optional<std::string> recipe = model_.RecipeText(why))
        lastFigure_->Save(std::move(*recipe));
    else
        lastFigure_->KeepPrevious(why);
}

void TControl_Panel::Roll()
{
    rollograph::app::WorkScope running;
    RunHandler(services_, [this] {
        CommitEdits();
        model_.Start();
    });
}

void TControl_Panel::StopAnimation()
{
    RunHandler(services_, [this] { model_.Stop(); });
}

void TControl_Panel::Exit()
{
    // Straight out, also from inside an animation's wait: nothing may return into it. Half a
    // second in all, however long a step of the work beside.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    if (Draw2D) Draw2D->hide();
    // The figure as it stands (a text typed and not yet left, an animation stopped where it
    // is) is written first: stopping the work beside refuses every new file from then on.
    RunHandler(services_, [this] { CommitEdits(); });
    if (worked_ || model_.UndoName()) KeepFigure();
    lastFigure_->Flush(deadline);
    // A save or an opening running beside is stopped, so that no temporary file of it is left
    // beside the picture it was to replace.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    rollograph::app::ReplayTask::StopAllForExit(std::max(0, int(left.count())));
    std::fflush(nullptr);
    std::_Exit(0);
}

void TControl_Panel::SetY2()
{
    RunHandler(services_, [this] {
        CommitEdits();
        const int width = plane_ ? plane_->width() : 0;
        const int height = plane_ ? plane_->height() : 0;
        const std::string& top = model_.SetY2(std::min(width, rollograph::kMaxClientSide),
                                               std::min(height, rollograph::kMaxClientSide));
        EditY2->setText(Text(top));
    });
}

void TControl_Panel::CircleDraw()
{
    RunHandler(services_, [this] {
        CommitEdits();
        model_.Setting();
    });
}

void TControl_Panel::Setting()
{
    RunHandler(services_, [this] {
        // The panel's model starts with the start flags.
        // The plane is the main window: the program ends when it is closed, not when the last
        // window goes (closing the panel only hides it).
        QApplication::setQuitOnLastWindowClosed(false);
        plane_ = new TDraw2D(State.Draw2D, services_);
        Draw2D = plane_;
        services_.SetWindows(this, plane_);
        plane_->move(290, 40);
        plane_->resize(500, 500);
        plane_->SetPlaneSize(500, 500);
        plane_->setWindowTitle(QStringLiteral("Vantorel"));
        plane_->SetCompanion(this);
        connect(plane_, &TDraw2D::showControlPanelRequested, this, &TControl_Panel::ShowAgain);
        connect(plane_, &TDraw2D::openFigureRequested, this, [this] { OpenFigure(plane_); });
        connect(plane_, &TDraw2D::figureDropped, this, [this](const QString& path) { OpenFigureFile(path, plane_); });
        connect(plane_, &TDraw2D::closingTurnsRequested, this, &TControl_Panel::UseClosingTurns);
        connect(plane_, &TDraw2D::undoRequested, this, [this] { Undo(plane_); });
        connect(plane_, &TDraw2D::redoRequested, this, [this] { Redo(plane_); });
        connect(plane_, &TDraw2D::reopenRequested, this, [this] { ReopenLastFigure(plane_); });
        connect(plane_, &TDraw2D::pasteRequested, this, [this] { PasteFigure(plane_); });
        connect(plane_, &TDraw2D::stopRequested, this, &TControl_Panel::StopAnimation);
        connect(plane_, &TDraw2D::exitRequested, this, &TControl_Panel::Exit);
        plane_->SetAnimatingSource([this] { return model_.Animating(); });
        plane_->SetLastFigure(lastFigure_->Path());
        plane_->AddCompanionActions({ std::begin(toggleActions_), std::end(toggleActions_) });
        plane_->SetStepSource([this] {
            return TDraw2D::StepNames { model_.UndoName(), model_.RedoName() };
        });
        plane_->SetRecipeSource([this] { return RecipeText(); });
        plane_->SetFigureSource([this] {
            // The opened file's name while its figure stands; none for a white plane.
            const bool opened = !openedName_.isEmpty() && !openedRecipe_.empty()
                                && KeptRecipe().starts_with(openedRecipe_);
            const QString name = opened ? openedName_
                                 : rollograph::app::IsBlank(State.Draw2D.Image()) ? QStringLiteral("rollograph")
                                                                                  : Text(rollograph::ClosingFileStem(closing_));
            return TDraw2D::FigureFacts { name, model_.RecipeFrames() };
        });
    });
}

void TControl_Panel::RunToggle(Toggle toggle)
{
    RunHandler(services_, [&] {
        CommitEdits();
        model_.Click(toggle);
    });
    ShowToggle(toggle);
    UpdateClosingTurns();
}

void TControl_Panel::ShowToggle(Toggle toggle)
{
    const QString caption = Text(model_.Caption(toggle));
    ClickLabel* label = Caption(toggle);
    if (label->text() != caption) label->SetCaption(caption);
    label->setAccessibleDescription(caption.trimmed());
    bool on = false;
    switch (toggle) {
    case Toggle::SetUvnitrR1: on = State.Inside1; break;
    case Toggle::SetUvnitrR2: on = State.Inside2; break;
    case Toggle::SetSmysl1: on = State.Plus1; break;
    case Toggle::SetSmysl2: on = State.Plus2; break;
    }
    // A menu entry's check follows the state, whichever way it changed; triggering it checks
    // it by itself first.
    if (QAction* action = ToggleAction(toggle)) action->setChecked(on);
}

QAction* TControl_Panel::AddKey(const QList<QKeySequence>& keys, const std::function<void()>& handler)
{
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

void TControl_Panel::contextMenuEvent(QContextMenuEvent* event)
{
    if (plane_) plane_->PopUpMenu(event->globalPos());
    event->accept();
}

void TControl_Panel::SetUvnitrR2() { RunToggle(Toggle::SetUvnitrR2); }
void TControl_Panel::SetUvnitrR1() { RunToggle(Toggle::SetUvnitrR1); }
void TControl_Panel::SetSmysl1() { RunToggle(Toggle::SetSmysl1); }
void TControl_Panel::SetSmysl2() { RunToggle(Toggle::SetSmysl2); }

void TControl_Panel::OpenFigure(QWidget* owner)
{
    RunHandler(services_, [&] {
        const QPointer<TControl_Panel> self(this);
        QWidget* over = owner ? owner : this;
        const QPointer<QWidget> asker(over);
        rollograph::app::AskForFigure(services_, over, [self, asker](const QString& path) {
            if (self && !path.isEmpty()) self->OpenFigureFile(path, asker);
        });
    });
}

void TControl_Panel::OpenFigureFile(const QString& path, QWidget* owner)
{
    OpenFigureStep(path, owner, QStringLiteral("Open Figure"), true);
}

void TControl_Panel::ReopenLastFigure(QWidget* owner)
{
    OpenFigureStep(lastFigure_->Path(), owner, QStringLiteral("Reopen Last Figure"), false);
}

void TControl_Panel::OpenFigureStep(const QString& path, QWidget* owner, const QString& stepName, bool remember)
{
    RunHandler(services_, [&] {
        namespace app = rollograph::app;
        const QPointer<QWidget> over(owner ? owner : this);
        if (services_.RefusedWhileRunning(app::WorkKind::OpenFigure, over)) return;
        const auto warn = [this, over, path](const QString& why) {
            services_.Warn(over, app::OpenFigureTitle(), app::OpenFailure(path, why));
        };
        opening_ = app::ReplayFigure(
            services_, path, services_.DialogParent(over),
            [this, path, stepName, remember](rollograph::Session& session, const rollograph::Recipe& replayed) {
                RunHandler(services_, [&] {
                    CommitEdits();
                    model_.Open(session.panel(), replayed.commands, stepName.toStdString());
                    ShowState();
                });
                if (remember) {
                    app::RememberPictureFolder(path);
                    // A picture of it is proposed under the file's own name.
                    openedName_ = QFileInfo(path).completeBaseName();
                    openedRecipe_ = KeptRecipe();
                }
            },
            warn);
    });
}

void TControl_Panel::PasteFigure(QWidget* owner)
{
    RunHandler(services_, [&] {
        if (OpeningFigure()) return;
        namespace app = rollograph::app;
        opening_ = app::PasteFigure(
            services_, services_.DialogParent(owner ? owner : this),
            [this](rollograph::Session& session, const rollograph::Recipe& replayed) {
                RunHandler(services_, [&] {
                    CommitEdits();
                    model_.Open(session.panel(), replayed.commands, "Paste Figure");
                    ShowState();
                });
            });
    });
}

void TControl_Panel::Undo(QWidget* owner) { UndoOrRedo(true, owner); }

void TControl_Panel::Redo(QWidget* owner) { UndoOrRedo(false, owner); }

void TControl_Panel::UndoOrRedo(bool undo, QWidget* owner)
{
    // A text typed and not yet left is the latest change: it is what undo takes back first.
    RunHandler(services_, [this] { CommitEdits(); });
    // Pressed again while one replays (a key held down): each is taken in turn.
    if (restoring_ && restoring_->Running()) {
        queued_.push_back(undo);
        return;
    }
    queued_.clear();
    Restore(undo ? model_.PlanUndo() : model_.PlanRedo(), owner);
}

void TControl_Panel::Restore(const std::optional<rollograph::Panel::Plan>& plan, QWidget* owner)
{
    RunHandler(services_, [&] {
        if (!plan || OpeningFigure()) return;
        // A kept state is taken over at once; only a step whose state the budget dropped replays.
        if (model_.ApplyKept(*plan)) {
            ShowState();
            return;
        }
        namespace app = rollograph::app;
        const QPointer<QWidget> over(owner ? owner : this);
        opening_ = restoring_ = app::ReplayWords(
            plan->words, plan->undo ? QStringLiteral("Undo") : QStringLiteral("Redo"),
            plan->undo ? QStringLiteral("Undoing\u2026") : QStringLiteral("Redoing\u2026"),
            services_.DialogParent(over),
            [this, over, plan = *plan](rollograph::Session& session) {
                // A step that ended meanwhile makes the plan stale: nothing happens then.
                RunHandler(services_, [&] {
                    if (model_.Apply(plan, session.panel())) ShowState();
                });
                if (queued_.empty()) return;
                const bool undo = queued_.front();
                queued_.pop_front();
                Restore(undo ? model_.PlanUndo() : model_.PlanRedo(), over);
            });
    });
}

void TControl_Panel::UpdateClosingTurns()
{
    RunHandler(services_, [this] {
        closing_ = rollograph::FindClosingTurns(Fields(), State);
        const QString tip = Text(rollograph::ClosingTooltip(closing_));
        // On the field and on its label "No. of Turn" alike.
        EditN->setToolTip(tip);
        StaticText11->setToolTip(tip);
        // A figure that closes always has a field text: its course radius is not zero.
        if (plane_) plane_->SetClosingTurnsAvailable(closing_.kind == rollograph::ClosingTurns::Kind::Closes, tip);
    });
}

void TControl_Panel::UseClosingTurns()
{
    if (const std::optional<std::string> text = rollograph::TurnsFieldText(closing_)) EditN->setText(Text(*text));
}

void TControl_Panel::dragEnterEvent(QDragEnterEvent* event) { rollograph::app::AcceptFigureDrag(event); }

void TControl_Panel::dropEvent(QDropEvent* event)
{
    const QString path = rollograph::app::TakeFigureDrop(event);
    if (!path.isEmpty()) OpenFigureFile(path);
}

void TControl_Panel::Timer1Timer()
{
    RunHandler(services_, [this] {
        // Setting the interval restarts the timer, so only a new value is set.
        const int interval = 20 * TrackBar1->value();
        if (Timer1->interval() != interval) Timer1->setInterval(interval);
        model_.Tick();
    });
}

void TControl_Panel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window system minimising the window, which keeps its place.
    if (event->spontaneous()) return;
    hiddenState_ = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (hiddenState_ == Qt::WindowNoState) {
        hiddenFrame_ = frameGeometry();
        hiddenClientSize_ = size();
    } else {
        // The frame that un-maximising gives back; the frame keeps the margins fitted last.
        const QRect normal = normalGeometry();
        hiddenFrame_ = normal.marginsAdded(fittedMargins_);
        hiddenClientSize_ = normal.size();
    }
}

void TControl_Panel::ShowAgain()
{
    // Minimised, the window system kept the window's place. Closed, it may report the unmapped
    // window anywhere, and a window manager still busy with the unmapping may place the new
    // mapping itself, even with its title bar off the screen: the frame remembered at the close
    // is set before showing, and held while the window settles.
    const bool closed = !isVisible() && hiddenFrame_.isValid();
    setWindowState(closed ? Qt::WindowNoState : windowState() & ~Qt::WindowMinimized);
    if (closed) {
        resize(hiddenClientSize_);
        move(hiddenFrame_.topLeft());
        settling_ = true;
        QTimer::singleShot(kSettleMs, this, [this] { settling_ = false; });
    }
    show();
    if (closed) {
        HoldPlace();
        if (hiddenState_ != Qt::WindowNoState) setWindowState(hiddenState_);
    }
    raise();
    activateWindow();
}

// Puts a panel shown again back at the frame it had when it was closed.
void TControl_Panel::HoldPlace()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    if (frameGeometry().topLeft() != hiddenFrame_.topLeft()) move(hiddenFrame_.topLeft());
    if (size() != hiddenClientSize_) resize(hiddenClientSize_);
}

bool TControl_Panel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitOuterFrame();
        if (settling_) HoldPlace();
        break;
    default:
        break;
    }
    return handled;
}

// The design gives the outer size, frame included; the frame's thickness is known only once
// the window manager has framed the window, so the client area follows when it is. Without a
// window manager there is no frame and the client area takes the whole size. Only a window in
// its normal state is fitted: resizing a maximised, minimised or full-screen window would end
// that state, and its frame may differ from the normal one (a maximised window often has no
// side borders).
void TControl_Panel::FitOuterFrame()
{
    const QWindow* window = windowHandle();
    const Qt::WindowStates special = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!window || (window->windowStates() & special) || (windowState() & special)) return;
    const QMargins margins = window->frameMargins();
    if (margins == fittedMargins_) return;
    fittedMargins_ = margins;
    resize(kFrameWidth - margins.left() - margins.right(),
           kFrameHeight - margins.top() - margins.bottom());
}
