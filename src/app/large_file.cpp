/*
 * Puts a question between a save and its writing when the estimate is too large. The answer
 * arrives through a callback, so ConfirmLargeFile may return before anything is decided, and the
 * continuation is kept inside that callback until then.
 */
#include "app/large_file.h"

#include "app/error_report.h"
#include "app/services.h"
#include "core/figures/figure_size.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <utility>

namespace rollograph::app {
namespace {

// The standard question: opened, not run, so the windows and an animation go on meanwhile.
void AskWithBox(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Save | QMessageBox::Cancel, parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Save);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the box or pressing Escape also ends here, and counts as no.
    QObject::connect(box, &QMessageBox::finished, box,
                     [answer = std::move(answer)](int button) { answer(button == QMessageBox::Save); });
    box->open();
}

} // namespace

QString SizeText(uint64_t bytes)
{
    // For example, 1,240,000,000 bytes give 1240 MB, which the first test turns into "1.2 GB";
    // 27,500,000 bytes pass both tests and give "27.5 MB".
    const double mb = static_cast<double>(bytes) / 1e6;
    if (mb >= 1000) return QCoreApplication::translate("LargeFile", "%1 GB").arg(mb / 1000, 0, 'f', 1);
    if (mb >= 100) return QCoreApplication::translate("LargeFile", "%1 MB").arg(mb, 0, 'f', 0);
    return QCoreApplication::translate("LargeFile", "%1 MB").arg(mb, 0, 'f', 1);
}

void ConfirmLargeFile(Services& services, QWidget* parent, const QString& title, const QString& file,
                      uint64_t estimatedBytes, std::function<void()> goOn)
{
    if (estimatedBytes <= kLargeFigureBytes) {
        goOn();
        return;
    }
    // Both values go in with one arg call, so a file name that contains "%2" is not itself filled
    // in.
    const QString text = QCoreApplication::translate("LargeFile", "\"%1\" will be about %2, a large file that takes a while to write and "
                                        "that some programs open slowly.\nSave it anyway?")
                             .arg(QuotedPath(QFileInfo(file).fileName()), SizeText(estimatedBytes));
    const LargeFileAsker ask = services.dialogs.largeFile ? services.dialogs.largeFile : LargeFileAsker(AskWithBox);
    ask(services.DialogParent(parent), title, text, [goOn = std::move(goOn)](bool yes) {
        if (yes) goOn();
    });
}

} // namespace rollograph::app
