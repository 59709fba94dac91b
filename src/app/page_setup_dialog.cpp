/*
 * Shows the page setup as a form and lets it be accepted only while it gives a page. The
 * constructor builds the fields, connects them to one check and only then fills them from the
 * remembered settings. The check gathers the whole form into settings again, lays the page out and
 * shows either its description or the fault. OK goes straight on to saving when no profile is
 * named; otherwise a thread reads the profile first, and its answer, back on the dialog's thread,
 * saves or shows the fault.
 */
#include "app/page_setup_dialog.h"

#include "app/error_report.h"
#include "app/picture.h"
#include "app/services.h"
#include "core/recipe/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace rollograph::app {

namespace {

// The combo box is filled in this order, so its index is an index here too: 2 is A4 both ways.
constexpr Paper kPapers[] = { Paper::Figure, Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal, Paper::Custom };

QString PaperText(Paper paper)
{
    switch (paper) {
    case Paper::Figure: return QCoreApplication::translate("PageSetupDialog", "The figure with its margins");
    case Paper::Custom: return QCoreApplication::translate("PageSetupDialog", "Custom size");
    default: break;
    }
    // Reached only by papers with a size of their own; one added to the list without a size needs
    // a case above, as the optional is dereferenced untested.
    const std::pair<double, double> size = *PaperSize(paper);
    return QCoreApplication::translate("PageSetupDialog", "%1 (%2 x %3 mm)")
        .arg(QString::fromUtf8(PaperName(paper).data(), qsizetype(PaperName(paper).size())))
        .arg(size.first)
        .arg(size.second);
}

// A length field: wide enough a range that LayOutPage, not the field, says what is wrong.
QDoubleSpinBox* Length(QWidget* parent, const QString& suffix = QStringLiteral(" mm"), int decimals = 2)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(-1, 100000);
    // The field rounds what it is given: with three decimals 0.3527 becomes 0.353, and that is
    // what Settings reads back.
    field->setDecimals(decimals);
    field->setSuffix(suffix);
    field->setKeyboardTracking(true);
    field->setAccelerated(true);
    return field;
}

// A reason as a sentence of its own: "The margin must be from 0 to 1000 mm."
QString Sentence(const std::string& reason)
{
    QString text = QString::fromStdString(reason);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return WithFullStop(text);
}

} // namespace

PageSetupDialog::PageSetupDialog(Services& services, QWidget* parent) : QDialog(parent), services_(services)
{
    setWindowTitle(PageSetupTitle());
    // What the settings file held that could not be used, above the fields it concerns.
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("settingsProblems"));
    problems_->setTextFormat(Qt::PlainText);
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* form = new QFormLayout;

    paper_ = new QComboBox(this);
    for (const Paper paper : kPapers) paper_->addItem(PaperText(paper));
    form->addRow(tr("&Paper:"), paper_);
    auto* custom = new QHBoxLayout;
    paperWidth_ = Length(this);
    paperHeight_ = Length(this);
    paperWidth_->setAccessibleName(tr("Paper width"));
    paperHeight_->setAccessibleName(tr("Paper height"));
    custom->addWidget(paperWidth_);
    custom->addWidget(new QLabel(QStringLiteral("x"), this));
    custom->addWidget(paperHeight_);
    // A row of several fields: its label's key goes to the first.
    const auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(labelFor(tr("Custom &size:"), paperWidth_), custom);
    landscape_ = new QCheckBox(tr("&Landscape"), this);
    form->addRow(QString(), landscape_);
    figureWidth_ = Length(this);
    figureWidth_->setToolTip(tr("The drawn width of the plane's 500 pixels"));
    form->addRow(tr("&Figure width:"), figureWidth_);
    margin_ = Length(this);
    form->addRow(tr("&Margin:"), margin_);
    pen_ = Length(this, QStringLiteral(" mm"), 3);
    pen_->setToolTip(tr("The trace's stroke width"));
    form->addRow(tr("P&en width:"), pen_);

    auto* layers = new QGroupBox(tr("Layers"), this);
    auto* layerBox = new QVBoxLayout(layers);
    formatLayers_ = new QCheckBox(tr("Each format's own: all in SVG, PDF and print; the trace in HP-GL and G-code"), layers);
    layerBox->addWidget(formatLayers_);
    auto* layerRow = new QHBoxLayout;
    // Box i stands for layer i: Settings and SetSettings go by the same index.
    for (std::size_t i = 0; i < kPictureLayerCount; ++i) {
        const std::string_view label = LayerLabel(static_cast<PictureLayer>(i));
        layers_[i] = new QCheckBox(QString::fromUtf8(label.data(), qsizetype(label.size())), layers);
        layerRow->addWidget(layers_[i]);
    }
    layerBox->addLayout(layerRow);
    form->addRow(layers);

    tolerance_ = Length(this, QStringLiteral(" mm"), 3);
    tolerance_->setToolTip(tr("HP-GL and G-code: how far a simplified path may stray"));
    form->addRow(tr("&Tolerance:"), tolerance_);
    speed_ = Length(this, QStringLiteral(" mm/s"), 1);
    speed_->setToolTip(tr("The plotting speed of the figure's statistics"));
    form->addRow(tr("Plotting spee&d:"), speed_);
    auto* profileRow = new QHBoxLayout;
    profile_ = new QLineEdit(this);
    profile_->setPlaceholderText(tr("The default profile"));
    profile_->setAccessibleName(tr("G-code profile file"));
    profile_->setClearButtonEnabled(true);
    auto* browse = new QPushButton(tr("&Browse…"), this);
    // Enter in the dialog is OK's, also once Browse… has had the focus.
    browse->setAutoDefault(false);
    profileRow->addWidget(profile_);
    profileRow->addWidget(browse);
    form->addRow(labelFor(tr("&G-code profile:"), profile_), profileRow);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                    this);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons_->button(QDialogButtonBox::RestoreDefaults)->setAutoDefault(false);
    auto* all = new QVBoxLayout(this);
    all->addWidget(problems_);
    all->addLayout(form);
    all->addWidget(summary_);
    all->addWidget(buttons_);

    // accept is virtual, so this reaches the override with its checks, not QDialog's own.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { SetSettings(PageSettings()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        // Opened, not run: the animation's wait goes on.
        auto* dialog = new QFileDialog(this, tr("G-code Profile"), profile_->text(),
                                       tr("G-code profiles (*.txt *.profile *.cfg);;All files (*)"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        SizeFileDialog(dialog);
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { profile_->setText(path); });
        dialog->open();
    });
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::Check);
    connect(landscape_, &QCheckBox::toggled, this, &PageSetupDialog::Check);
    connect(formatLayers_, &QCheckBox::toggled, this, &PageSetupDialog::Check);
    for (QCheckBox* layer : layers_) connect(layer, &QCheckBox::toggled, this, &PageSetupDialog::Check);
    // The profile's name is not connected: its file is looked at only after OK.
    for (QDoubleSpinBox* field : { paperWidth_, paperHeight_, figureWidth_, margin_, pen_, tolerance_, speed_ })
        connect(field, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::Check);
    QString problems;
    SetSettings(LoadPageSettings(&problems));
    problems_->setText(problems);
    problems_->setVisible(!problems.isEmpty());
}

PageSettings PageSetupDialog::Settings() const
{
    PageSettings settings;
    PageSetup& s = settings.setup;
    // A combo box with nothing chosen has index -1, which counts as the first paper.
    s.paper = kPapers[std::max(0, paper_->currentIndex())];
    s.paperWidthMm = paperWidth_->value();
    s.paperHeightMm = paperHeight_->value();
    s.landscape = landscape_->isChecked();
    s.figureWidthMm = figureWidth_->value();
    s.marginMm = margin_->value();
    s.penMm = pen_->value();
    // While the formats choose for themselves the boxes are ignored and `layers` holds no value;
    // with the formats' box off and no layer ticked it holds 0, which Fault refuses.
    if (!formatLayers_->isChecked()) {
        LayerSet set = 0;
        for (std::size_t i = 0; i < kPictureLayerCount; ++i)
            if (layers_[i]->isChecked()) set |= LayerBit(static_cast<PictureLayer>(i));
        s.layers = set;
    }
    s.toleranceMm = tolerance_->value();
    s.speedMmPerS = speed_->value();
    settings.gcodeProfileFile = profile_->text().trimmed();
    return settings;
}

void PageSetupDialog::SetSettings(const PageSettings& settings)
{
    const PageSetup& s = settings.setup;
    paper_->setCurrentIndex(int(std::find(std::begin(kPapers), std::end(kPapers), s.paper) - std::begin(kPapers)));
    paperWidth_->setValue(s.paperWidthMm);
    paperHeight_->setValue(s.paperHeightMm);
    landscape_->setChecked(s.landscape);
    figureWidth_->setValue(s.figureWidthMm);
    margin_->setValue(s.marginMm);
    pen_->setValue(s.penMm);
    formatLayers_->setChecked(!s.layers.has_value());
    // With no set stored the boxes are all ticked, so unticking the formats' box starts from every
    // layer and not from none.
    for (std::size_t i = 0; i < kPictureLayerCount; ++i)
        layers_[i]->setChecked(Contains(s.layers.value_or(kAllLayers), static_cast<PictureLayer>(i)));
    tolerance_->setValue(s.toleranceMm);
    speed_->setValue(s.speedMmPerS);
    profile_->setText(settings.gcodeProfileFile);
    // The setters signal only when a value changes, and then while some fields still hold old
    // values: this last check sees them all, and runs even if nothing changed.
    Check();
}

QString PageSetupDialog::Fault() const
{
    // An unset `layers` does not equal LayerSet(0), so each format's own passes the first test.
    const PageSettings settings = Settings();
    // No layer at all would give empty files and blank pages.
    if (settings.setup.layers == LayerSet(0))
        return tr("no layer is ticked: tick one at least, or each format's own");
    std::string why;
    if (!LayOutPage(settings.setup, Session::kPlaneSize, Session::kPlaneSize, why)) return QString::fromStdString(why);
    return QString();
}

void PageSetupDialog::Check()
{
    // Switching a field off leaves its value: Settings still reads it, so the custom size survives
    // a change of paper.
    const bool custom = kPapers[std::max(0, paper_->currentIndex())] == Paper::Custom;
    paperWidth_->setEnabled(custom);
    paperHeight_->setEnabled(custom);
    landscape_->setEnabled(kPapers[std::max(0, paper_->currentIndex())] != Paper::Figure);
    for (QCheckBox* layer : layers_) layer->setEnabled(!formatLayers_->isChecked());
    const PageSettings settings = Settings();
    const QString fault = Fault();
    std::string why;
    const std::optional<PageLayout> layout = LayOutPage(settings.setup, Session::kPlaneSize, Session::kPlaneSize, why);
    // `layout` is dereferenced only when there is no fault, and then it has a value: Fault laid
    // out the same settings just before.
    Say(fault.isEmpty() ? QString::fromStdString(DescribePage(settings.setup, *layout)) : Sentence(fault.toStdString()),
        !fault.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(fault.isEmpty());
}

void PageSetupDialog::Say(const QString& text, bool fault)
{
    summary_->setText(text);
    summary_->setStyleSheet(fault ? QStringLiteral("color: #b00000") : QString());
    // A longer text wraps onto more lines: the dialog grows with it rather than squeezing the
    // fields above onto one another.
    if (!isVisible() || !layout()->hasHeightForWidth()) return;
    // The new text must reach the layout first, or the height measured could be the old text's.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    // Set anew for each text, so the minimum falls again after a long one, while the dialog itself
    // only grows here.
    setMinimumHeight(needed);
    if (height() < needed) resize(width(), needed);
}

void PageSetupDialog::Remember(const PageSettings& settings)
{
    // Saved before the dialog closes: whoever listens to accepted and loads the settings gets the
    // new ones, also when the file refused them.
    const QString why = SavePageSettings(settings);
    // Asked for now, since closing may be the dialog's end; the warning then stands over the
    // window behind.
    QWidget* over = parentWidget();
    // Named in full: a plain accept() would come back to this class's override.
    QDialog::accept();
    if (!why.isEmpty())
        services_.Warn(over, PageSetupTitle(),
                       WithFullStop(tr("The page setup is used until the program ends, but it could "
                                                   "not be remembered: %1").arg(why)));
}

void PageSetupDialog::accept()
{
    // A change made during the reading runs Check, which can turn OK on again; the flag then keeps
    // a second reader from starting.
    if (!Fault().isEmpty() || checkingProfile_) return;
    const PageSettings settings = Settings();
    if (settings.gcodeProfileFile.isEmpty()) {
        Remember(settings);
        return;
    }
    // The profile is read as every file is, off the UI thread; OK waits for the answer.
    checkingProfile_ = true;
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    Say(tr("Reading the G-code profile…"), false);
    // Shared by the thread and the answer, so the string lives on if the dialog is destroyed
    // first. The thread writes it, and the answer reads it only after the thread has finished.
    auto fault = std::make_shared<std::string>();
    // Created without a parent: destroying the dialog must not destroy a running thread, which Qt
    // treats as fatal. Only the reason is kept from this reading, the profile itself being read
    // again where the page is used.
    QThread* reader = QThread::create([settings, fault] { ResolvePageSetup(settings, *fault); });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // With the dialog as context the answer runs on its thread, and not at all once it is
    // destroyed. `settings` is the copy that the thread checked, whatever the fields say by now.
    QObject::connect(reader, &QThread::finished, this, [this, settings, fault] {
        checkingProfile_ = false;
        if (!fault->empty()) {
            // Check comes first: it turns OK on again but also rewrites the summary, which the
            // profile's fault must then replace.
            Check();
            Say(Sentence(*fault), true);
            return;
        }
        Remember(settings);
    });
    reader->start();
}

QString PageSetupTitle() { return QCoreApplication::translate("PageSetupDialog", "Page Setup"); }

void ShowPageSetup(Services& services, QWidget* parent, std::function<void()> accepted)
{
    services.OpenOnce(DialogKind::PageSetup, [&]() -> QDialog* {
        auto* dialog = new PageSetupDialog(services, services.DialogParent(parent));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The connection keeps its own copy of `accepted`, as the dialog outlives this call. An
        // empty function is left unconnected, since calling one throws.
        if (accepted) QObject::connect(dialog, &QDialog::accepted, dialog, [accepted] { accepted(); });
        return dialog;
    });
}

} // namespace rollograph::app
