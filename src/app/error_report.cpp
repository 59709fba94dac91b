#include "app/error_report.h"

#include "app/ControlPanel.h"
#include "app/dialog_parent.h"
#include "core/recipe/quote.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>

#include <exception>
#include <utility>

namespace rollograph::app {
namespace {

QString& ProgramFile()
{
    static QString file;
    return file;
}

ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}

void ShowStandardBox(const QString& title, const QString& text)
{
    // Over the window the user was working in, the one whose event ran the handler; else over
    // whichever of the program's windows is on screen.
    QWidget* from = QApplication::activeWindow();
    if (!from && Control_Panel) from = Control_Panel;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, DialogParent(from));
    // An exception's text may quote a file; it is never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

QString ApplicationTitle(const QString& programFile)
{
    QString name = programFile;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

void SetProgramFile(const QString& programFile) { ProgramFile() = programFile; }

QString CurrentApplicationTitle()
{
    if (!ProgramFile().isEmpty()) return ApplicationTitle(ProgramFile());
    const QStringList arguments = QCoreApplication::arguments();
    return ApplicationTitle(arguments.isEmpty() ? QString() : arguments.first());
}

QString WithFullStop(const QString& message)
{
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

QString Quoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(Quote(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

QString QuotedPath(const QString& path)
{
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    return QString::fromStdString(QuotePath(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

void SetErrorReporter(ErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportError(const QString& message)
{
    const QString title = CurrentApplicationTitle();
    const QString text = WithFullStop(message);
    if (Reporter())
        Reporter()(title, text);
    else
        ShowStandardBox(title, text);
}

void ReportCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()));
        } catch (...) {
            ReportError(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Reporting itself failed (no memory for the box): nothing more can be said.
    }
}

} // namespace rollograph::app
