#include "app/ControlPanel.h"

#include "app/Graph2d_2006.h"
#include "app/core_text.h"
#include "app/design_font.h"
#include "app/picture.h"
#include "app/services.h"
#include "core/mechanism/closing.h"
#include "core/recipe/command.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <iterator>
#include <limits>

TControl_Panel* Control_Panel = nullptr;

using rollograph::Field;
using rollograph::Toggle;
using rollograph::app::CoreText;
using rollograph::app::RunHandler;

// The panel's surroundings: an animation's wait sleeps on the event queue until something
// arrives and handles it, the pacing timer's tick included, so handlers run nested there.
class TControl_Panel::Host final : public rollograph::PanelHost {
public:
    explicit Host(TControl_Panel& window) : window_(window) { }

    void ProcessEvents(rollograph::Panel&) override
    {
        window_.services_.Clock().Waiting(*window_.Timer1_);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    void StepEnded(rollograph::Panel&) override { window_.StepEnded(); }

private:
    TControl_Panel& window_;
};

TControl_Panel::TControl_Panel(rollograph::app::Services& services, QWidget* parent)
    : QWidget(parent), State(model_.mechanism()), services_(services), host_(std::make_unique<Host>(*this)),
      lastFigure_(std::make_unique<rollograph::app::LastFigure>(rollograph::app::LastFigurePath()))
{
    Control_Panel = this;
    model_.SetHost(host_.get());
    setWindowTitle(QStringLiteral("Control panel"));
    setFont(rollograph::app::SansFont(10));
    BuildControls();
    ConnectControls();
    AddKeys();
    for (int t = 0; t < rollograph::kToggleCount; ++t) ShowToggle(static_cast<Toggle>(t));
    setAcceptDrops(true);

    Start_Button_->setFocus();
    PlaceAsDesigned();

    Setting();
    UpdateClosingTurns();
    show();
}

void TControl_Panel::BuildControls()
{
    using rollograph::app::SansFont;
    using rollograph::app::SmallFont;
    using rollograph::app::SymbolFont;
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
        const auto i = static_cast<std::size_t>(field);
        auto* e = new QLineEdit(CoreText(rollograph::kStartTexts[i]), this);
        e->setObjectName(CoreText(rollograph::kFieldNames[i]));
        e->setGeometry(x, y, w, h);
        e->setFocusPolicy(Qt::StrongFocus);
        e->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
        e->setCursorPosition(0);
        // What a screen reader calls the field: the words of its labels.
        e->setAccessibleName(CoreText(rollograph::kFieldLabels[i]));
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
    const auto caption = [](Toggle t) { return CoreText(rollograph::Info(t).startCaption); };

    // Created in the order of the design's fields.
    Start_Button_ = button("Start_Button", "Start", 78, 13, 59, 27);
    Button1_ = button("Button1", "Exit", 150, 13, 59, 27);
    StaticText5_ = label("StaticText5", QStringLiteral("Scale"), 46, 46, text15);
    EditX1_ = edit(Field::EditX1, 39, 72, 40, 21);
    EditX2_ = edit(Field::EditX2, 91, 72, 40, 21);
    EditY1_ = edit(Field::EditY1, 39, 98, 40, 21);
    EditY2_ = edit(Field::EditY2, 91, 98, 40, 21);
    EditY2_->setEnabled(false);
    StaticText2_ = label("StaticText2", QStringLiteral("x"), 20, 72, text15);
    StaticText7_ = label("StaticText7", QStringLiteral("y"), 20, 98, text15);
    EditR2_ = edit(Field::EditR2, 39, 267, 46, 21);
    Button2_ = button("Button2", "Setting", 7, 13, 60, 27);
    StaticText1_ = label("StaticText1", QStringLiteral("Course"), 23, 130, text15);
    StaticText3_ = label("StaticText3", caption(Toggle::SetUvnitrR2), 20, 241, text15);
    StaticText4_ = label("StaticText4", QStringLiteral("R ="), 13, 156, text15);
    EditR0_ = edit(Field::EditR0, 39, 156, 46, 21);
    StaticText6_ = label("StaticText6", QStringLiteral("r ="), 20, 267, text15);
    StaticText8_ = label("StaticText8", QString(), 150, 72, panelFont);
    StaticText8_->resize(4, 4);  // empty: keeps its designed size
    StaticText9_ = label("StaticText9", QStringLiteral("Length of the Pen"), 39, 293, text15);
    EditP_ = edit(Field::EditP, 39, 319, 46, 21);
    StaticText10_ = label("StaticText10", QStringLiteral("*r"), 91, 319, text15);
    StaticText11_ = label("StaticText11", QStringLiteral("No. of Turn"), 88, 130, text15);
    EditN_ = edit(Field::EditN, 104, 156, 46, 21);
    StaticText12_ = label("StaticText12", caption(Toggle::SetUvnitrR1), 20, 189, text15);
    StaticText13_ = label("StaticText13", QStringLiteral("r="), 13, 215, text15);
    EditR1_ = edit(Field::EditR1, 39, 215, 46, 21);
    StaticText14_ = label("StaticText14", QStringLiteral("Speed"), 104, 189, text15);
    StaticText15_ = label("StaticText15", QStringLiteral("Speed"), 104, 241, text15);
    EditV1_ = edit(Field::EditV1, 104, 215, 46, 21);
    EditV2_ = edit(Field::EditV2, 104, 267, 46, 21);
    StaticText16_ = label("StaticText16", QStringLiteral("Turn Dir."), 163, 189, text15);
    StaticText17_ = label("StaticText17", QStringLiteral("Turn Dir"), 163, 241, text15);
    StaticText18_ = label("StaticText18", caption(Toggle::SetSmysl1), 169, 215, SansFont(19));
    StaticText19_ = label("StaticText19", caption(Toggle::SetSmysl2), 169, 267, SansFont(19));
    StaticText20_ = label("StaticText20", rollograph::app::CopyrightSign(SymbolFont(9)), 131, 319, SymbolFont(9));
    StaticText21_ = label("StaticText21", QStringLiteral("Rollograph 2026"), 144, 319, SmallFont(9));
    // The labels that switch something look clickable and say what they switch. A screen
    // reader names each by what it switches and gives its caption, the state, as its
    // description (ShowToggle).
    const struct {
        ClickLabel* label;
        const char* name;
        const char* tip;
    } toggles[] = {
        { StaticText12_, QT_TR_NOOP("Circle 1 rolls inside or outside"), QT_TR_NOOP("Click to roll circle 1 outside or inside the course") },
        { StaticText3_, QT_TR_NOOP("Circle 2 rolls inside or outside"), QT_TR_NOOP("Click to roll circle 2 outside or inside circle 1") },
        { StaticText18_, QT_TR_NOOP("Circle 1 turning direction"), QT_TR_NOOP("Click to switch the turning direction of circle 1 (+ or -)") },
        { StaticText19_, QT_TR_NOOP("Circle 2 turning direction"), QT_TR_NOOP("Click to switch the turning direction of circle 2 (+ or -)") },
    };
    for (const auto& t : toggles) {
        t.label->setCursor(Qt::PointingHandCursor);
        t.label->setToolTip(tr(t.tip));
        t.label->setAccessibleName(tr(t.name));
    }
    // The sign is a character of a symbol face: its text means nothing read out.
    StaticText20_->setAccessibleName(tr("Copyright"));
    for (ClickLabel* sign : { StaticText18_, StaticText19_ }) {
        QPalette palette = sign->palette();
        palette.setColor(QPalette::Window, Qt::white);
        sign->setPalette(palette);
        sign->setAutoFillBackground(true);
    }

    TrackBar1_ = new QSlider(Qt::Vertical, this);
    TrackBar1_->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1_->setGeometry(177, 65, 45, 120);
    TrackBar1_->setRange(rollograph::kMinSlider, rollograph::kMaxSlider);
    TrackBar1_->setValue(rollograph::kMinSlider);
    TrackBar1_->setSingleStep(1);
    TrackBar1_->setPageStep(2);
    TrackBar1_->setTickPosition(QSlider::TicksRight);
    TrackBar1_->setTickInterval(1);
    // Position 1 at the top, beside "max"; Down and Page Down move the thumb down, toward 10.
    TrackBar1_->setInvertedAppearance(true);
    TrackBar1_->setInvertedControls(true);
    TrackBar1_->setFocusPolicy(Qt::StrongFocus);
    TrackBar1_->setAccessibleName(tr("Animation Speed"));

    StaticText23_ = label("StaticText23", QStringLiteral("Speed"), 170, 47, text15);
    StaticText24_ = label("StaticText24", QStringLiteral("max"), 227, 71, text15);
    StaticText25_ = label("StaticText25", QStringLiteral("min"), 229, 167, text15);

    // Runs for the whole program, from now on: the first tick comes a second from now, and
    // each tick sets the next period from the slider.
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setTimerType(Qt::PreciseTimer);
    Timer1_->setInterval(1000);
    services_.Clock().Start(*Timer1_);

    // Tab goes round in this order, from the slider back to Start.
    QWidget* const tabOrder[] = { Start_Button_, Button1_, EditX1_, EditX2_, EditY1_,
                                  EditR2_,       Button2_, EditR0_, EditP_,  EditN_,
                                  EditR1_,       EditV1_,  EditV2_, TrackBar1_ };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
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
    return { EditX1_, EditX2_, EditY1_, EditY2_, EditR0_, EditR1_, EditR2_, EditP_, EditN_, EditV1_, EditV2_ };
}

ClickLabel* TControl_Panel::Caption(Toggle toggle) const
{
    switch (toggle) {
    case Toggle::SetUvnitrR1: return StaticText12_;
    case Toggle::SetUvnitrR2: return StaticText3_;
    case Toggle::SetSmysl1: return StaticText18_;
    case Toggle::SetSmysl2: return StaticText19_;
    }
    return nullptr;
}

rollograph::FieldTexts TControl_Panel::Fields() const
{
    const auto edits = Edits();
    rollograph::FieldTexts fields;
    for (std::size_t i = 0; i < edits.size(); ++i) fields.text[i] = edits[i]->text().toStdString();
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
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const std::string text = edits[i]->text().toStdString();
        if (text != model_.fields().text[i]) model_.SetText(static_cast<Field>(i), text);
    }
}

void TControl_Panel::ShowState()
{
    const auto edits = Edits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const QString text = CoreText(model_.fields().text[i]);
        if (edits[i]->text() == text) continue;
        edits[i]->setText(text);
        edits[i]->setCursorPosition(0);
    }
    for (int t = 0; t < rollograph::kToggleCount; ++t) ShowToggle(static_cast<Toggle>(t));
    if (!TrackBar1_->isSliderDown() && TrackBar1_->value() != model_.Slider()) TrackBar1_->setValue(model_.Slider());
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

void TControl_Panel::Setting()
{
    RunHandler(services_, [this] {
        // The plane is the main window: the program ends when it is closed, not when the last
        // window goes (closing the panel only hides it).
        QApplication::setQuitOnLastWindowClosed(false);
        plane_ = new TDraw2D(State.Draw2D, services_);
        Draw2D = plane_;
        services_.SetWindows(this, plane_);
        plane_->move(290, 40);
        plane_->resize(rollograph::kPlaneSide, rollograph::kPlaneSide);
        plane_->SetPlaneSize(rollograph::kPlaneSide, rollograph::kPlaneSide);
        plane_->setWindowTitle(QStringLiteral("Vantorel"));
        plane_->SetCompanion(this);
        connect(plane_, &TDraw2D::showControlPanelRequested, this, &TControl_Panel::ShowAgain);
        connect(plane_, &TDraw2D::openFigureRequested, this, &TControl_Panel::OpenFigure);
        connect(plane_, &TDraw2D::figureDropped, this, [this](const QString& path) { OpenFigureFile(path, plane_); });
        connect(plane_, &TDraw2D::closingTurnsRequested, this, &TControl_Panel::UseClosingTurns);
        connect(plane_, &TDraw2D::undoRequested, this, &TControl_Panel::Undo);
        connect(plane_, &TDraw2D::redoRequested, this, &TControl_Panel::Redo);
        connect(plane_, &TDraw2D::reopenRequested, this, &TControl_Panel::ReopenLastFigure);
        connect(plane_, &TDraw2D::pasteRequested, this, &TControl_Panel::PasteFigure);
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
                                                                                  : CoreText(rollograph::ClosingFileStem(closing_));
            return TDraw2D::FigureFacts { name, model_.RecipeFrames() };
        });
    });
}
