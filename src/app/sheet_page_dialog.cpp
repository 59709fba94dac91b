/*
 * Edits a sheet's page through widgets that are themselves the dialog's working state: Page reads
 * them and SetPage fills them. A change in a field leads to Check, which has Fault try the page on
 * a copy of the sheet, then sets the summary's text and the OK button. The document is left alone
 * until accept, which asks Fault once more and hands over a changed copy of the sheet as one edit.
 */
#include "app/sheet_page_dialog.h"

#include "app/error_report.h"
#include "app/sheet_document.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <string>

namespace rollograph::app {

namespace {

// A sheet's paper is never the figure's box: a page holds several figures.
constexpr Paper kPapers[] = { Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal, Paper::Custom };

QString PaperText(Paper paper)
{
    // Custom leaves first, because the size below is dereferenced unchecked: PaperSize must give
    // one for every other entry of kPapers.
    if (paper == Paper::Custom) return QCoreApplication::translate("SheetPageDialog", "Custom size");
    const std::pair<double, double> size = *PaperSize(paper);
    const std::string_view name = PaperName(paper);
    return QCoreApplication::translate("SheetPageDialog", "%1 (%2 x %3 mm)")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
        .arg(size.first)
        .arg(size.second);
}

// A length field: wide enough a range that the sheet's check, not the field, says what is wrong.
QDoubleSpinBox* Length(QWidget* parent, const QString& name)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(0, 100000);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" mm"));
    // Sends valueChanged at each key typed, not just when the field is left, so the summary and OK
    // follow the typing.
    field->setKeyboardTracking(true);
    field->setAccelerated(true);
    field->setAccessibleName(name);
    return field;
}

// The combo box is filled in the order of kPapers, so its index is the index here. With nothing
// chosen the index is -1, which is held to 0 and gives A5.
Paper PaperAt(const QComboBox* box) { return kPapers[std::clamp(box->currentIndex(), 0, int(std::size(kPapers)) - 1)]; }

} // namespace

QString SheetPageTitle() { return QCoreApplication::translate("SheetPageDialog", "Page Setup"); }

SheetPageDialog::SheetPageDialog(SheetDocument& document, QWidget* parent) : QDialog(parent), document_(document)
{
    setWindowTitle(SheetPageTitle());
    auto* form = new QFormLayout;
    paper_ = new QComboBox(this);
    for (const Paper paper : kPapers) paper_->addItem(PaperText(paper));
    form->addRow(tr("&Paper:"), paper_);

    auto* custom = new QHBoxLayout;
    paperWidth_ = Length(this, tr("Paper width"));
    paperHeight_ = Length(this, tr("Paper height"));
    custom->addWidget(paperWidth_);
    custom->addWidget(new QLabel(QStringLiteral("x"), this));
    custom->addWidget(paperHeight_);
    auto* sizeLabel = new QLabel(tr("Custom &size:"), this);
    sizeLabel->setBuddy(paperWidth_);
    form->addRow(sizeLabel, custom);

    auto* orientation = new QHBoxLayout;
    portrait_ = new QRadioButton(tr("P&ortrait"), this);
    landscape_ = new QRadioButton(tr("&Landscape"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(portrait_);
    group->addButton(landscape_);
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch();
    form->addRow(tr("Orientation:"), orientation);

    margin_ = Length(this, tr("Margin"));
    margin_->setToolTip(tr("Kept clear on every side when items are fitted or centred"));
    form->addRow(tr("&Margin:"), margin_);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(summary_);
    all->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] {
        // Custom starts from the preset that was chosen, not from sides long forgotten.
        if (PaperAt(paper_) != Paper::Custom) {
            const std::pair<double, double> size = *PaperSize(PaperAt(paper_));
            // Both fields are silenced so that Check runs once, below, with both sides in place,
            // and not in between on the new width with the old height.
            const QSignalBlocker blockWidth(paperWidth_), blockHeight(paperHeight_);
            paperWidth_->setValue(size.first);
            paperHeight_->setValue(size.second);
        }
        Check();
    });
    // One button is enough to watch: the two exclude each other, so a switch either way toggles
    // landscape_.
    connect(landscape_, &QRadioButton::toggled, this, &SheetPageDialog::Check);
    for (QDoubleSpinBox* field : { paperWidth_, paperHeight_, margin_ })
        connect(field, &QDoubleSpinBox::valueChanged, this, &SheetPageDialog::Check);
    // Comes last because it fills the widgets made above and ends in a Check, which needs the
    // summary and the OK button.
    SetPage(document.sheet().page);
}

SheetPage SheetPageDialog::Page() const
{
    SheetPage page;
    page.paper = PaperAt(paper_);
    // A preset keeps the sides the page held for Custom: choosing it is no change of those.
    const SheetPage& held = document_.sheet().page;
    // Say the page held 100 x 150 and A4 is chosen: the fields show A4's sides, but the page
    // returned still carries 100 x 150 beside Paper::A4.
    page.paperWidthMm = page.paper == Paper::Custom ? paperWidth_->value() : held.paperWidthMm;
    page.paperHeightMm = page.paper == Paper::Custom ? paperHeight_->value() : held.paperHeightMm;
    page.landscape = landscape_->isChecked();
    page.marginMm = margin_->value();
    return page;
}

void SheetPageDialog::SetPage(const SheetPage& page)
{
    // Only the combo box is silenced. The other fields may still run Check on a half-filled page,
    // which does no harm as Check changes nothing but widgets, and the last call settles them.
    const QSignalBlocker blockPaper(paper_);
    const auto at = std::find(std::begin(kPapers), std::end(kPapers), page.paper);
    // A paper that the list lacks is shown as the entry at 1, A4; one that it has is shown at its
    // own place, Letter at 3.
    paper_->setCurrentIndex(at == std::end(kPapers) ? 1 : static_cast<int>(at - std::begin(kPapers)));
    const std::optional<std::pair<double, double>> preset = PaperSize(page.paper);
    paperWidth_->setValue(preset ? preset->first : page.paperWidthMm);
    paperHeight_->setValue(preset ? preset->second : page.paperHeightMm);
    (page.landscape ? landscape_ : portrait_)->setChecked(true);
    margin_->setValue(page.marginMm);
    // Needed even though the fields call Check themselves: a field set to the value it already had
    // sends no signal.
    Check();
}

QString SheetPageDialog::Fault() const
{
    // The whole sheet is copied, since CheckSheet judges a sheet and not a page alone; the
    // document's own stays as it is.
    Sheet sheet = document_.sheet();
    sheet.page = Page();
    std::string why;
    return CheckSheet(sheet, why) ? QString() : QString::fromStdString(why);
}

void SheetPageDialog::Check()
{
    const bool custom = PaperAt(paper_) == Paper::Custom;
    paperWidth_->setEnabled(custom);
    paperHeight_->setEnabled(custom);
    const QString fault = Fault();
    if (fault.isEmpty()) {
        const SheetPage page = Page();
        // The margin is taken off both sides: 210 mm across with a margin of 10 leaves 190.
        summary_->setText(tr("%1 x %2 mm, %3 x %4 mm inside the margin")
                              .arg(page.WidthMm())
                              .arg(page.HeightMm())
                              .arg(page.WidthMm() - 2 * page.marginMm)
                              .arg(page.HeightMm() - 2 * page.marginMm));
        summary_->setStyleSheet(QString());
    } else {
        QString text = fault;
        // The fault is not empty in this branch, so there is a first letter to raise.
        text[0] = text[0].toUpper();
        summary_->setText(WithFullStop(text));
        summary_->setStyleSheet(QStringLiteral("color: #b00000"));
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(fault.isEmpty());
}

void SheetPageDialog::accept()
{
    // Enter reaches here past a disabled OK.
    if (!Fault().isEmpty()) return;
    // Copied now and not when the dialog opened, so the edit differs from the document's present
    // sheet in its page alone.
    Sheet sheet = document_.sheet();
    sheet.page = Page();
    document_.Edit(SheetPageTitle(), std::move(sheet));
    QDialog::accept();
}

void ShowSheetPageSetup(SheetDocument& document, QWidget* parent)
{
    // Without a parent there is nowhere to look for an open dialog, and each call makes a new one.
    if (parent) {
        if (auto* open = parent->findChild<SheetPageDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* dialog = new SheetPageDialog(document, parent);
    // open() returns while the dialog is still up and no pointer to it is kept here, so it has to
    // delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace rollograph::app
