/*
 * Forms the titles and wording of messages and shows them in a modal box. The program file set at
 * run time is kept in one function-local string, from which the title is derived anew at each
 * call.
 */
#include "app/error_report.h"

#include "core/recipe/quote.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>

namespace rollograph::app {
namespace {

QString& ProgramFile()
{
    static QString file;
    return file;
}

} // namespace

QString ApplicationTitle(const QString& programFile)
{
    QString name = programFile;
    // The directory goes first, so a dot in a folder name cannot cut the title:
    // "/opt/v1.2/ROLLO.EXE" becomes "ROLLO.EXE", then "ROLLO", then "Rollo". A name that begins
    // with a dot gives an empty title.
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
    // The byte array is a named local because the string_view points into it and must not outlive
    // it.
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(Quote(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

QString QuotedPath(const QString& path)
{
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    return QString::fromStdString(QuotePath(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

void ShowErrorBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // An exception's text may quote a file; it is never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace rollograph::app
