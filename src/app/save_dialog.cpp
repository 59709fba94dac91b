#include "app/save_dialog.h"

#include "app/error_report.h"
#include "app/file_icons.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace rollograph::app {
namespace {

// The save dialog, asking before it replaces a file without a loop of its own: the question
// is opened and the dialog accepts once the user has said yes. The file written is decided
// here, once, from the name typed and the filter chosen, whichever way the dialog is accepted
// (Enter in the name field, Save, a double click): Qt's own accept would take the name field's
// text as typed, since selectFile() leaves that field alone while it has the focus.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter, NameFixer fix)
        : QFileDialog(parent, caption, proposed, filter), fix_(std::move(fix))
    {
    }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A folder typed or chosen (".." too) is opened, as the dialog does.
        if (typed.isEmpty() || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        // A name whose suffix the save does not write takes the chosen format's: the file is
        // what its name says, and the field shows that name.
        const QString path = fix_ ? fix_(typed, selectedNameFilter()) : typed;
        const QFileInfo file(path);
        if (name && path != typed) {
            // The list selects the files the field names: without the focus in the field, a
            // file selected before would stay selected beside the new name and join it there.
            if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                list->selectionModel()->clearSelection();
            name->setText(file.absolutePath() == QFileInfo(typed).absolutePath() ? file.fileName() : path);
        }
        if (file.isDir()) {
            // The name given a suffix is a folder: opened, as the dialog opens one typed.
            if (name) name->clear();
            setDirectory(path);
            return;
        }
        if (!file.exists()) {
            Choose(path);
            return;
        }
        auto* question = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                         QCoreApplication::translate("SaveDialog", "\"%1\" already exists.\nDo you want to replace it?")
                                             .arg(Quoted(file.fileName())),
                                         QMessageBox::Yes | QMessageBox::No, this);
        question->setTextFormat(Qt::PlainText);
        question->setDefaultButton(QMessageBox::No);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QMessageBox::finished, this, [this, path](int button) {
            if (button == QMessageBox::Yes) Choose(path);
        });
        question->open();
    }

private:
    // The answer: `path` and nothing else, then the dialog closes.
    void Choose(const QString& path)
    {
        emit fileSelected(path);
        QDialog::accept();
    }

    NameFixer fix_;
};

} // namespace

QFileDialog* NewSaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                           NameFixer fix)
{
    auto* dialog = new SaveDialog(parent, caption, proposed, filter, std::move(fix));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(FileIcons());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposed);
    SizeFileDialog(dialog);
    return dialog;
}

void SizeFileDialog(QFileDialog* dialog)
{
    const QFontMetrics metrics(dialog->font());
    const int em = metrics.horizontalAdvance(QLatin1Char('M'));
    const QSize hint = dialog->sizeHint();
    dialog->resize(std::max(hint.width(), 88 * em), std::max(hint.height(), 32 * metrics.height()));
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || tree->header()->count() < 4) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int pad = 2 * em;
    header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")) + pad);
    header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("plain text document")) + pad);
    header->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("12/31/2026 12:59 PM")) + pad);
}


} // namespace rollograph::app
