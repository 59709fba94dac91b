/*
 * Finds the folder of examples, reads its recipes and draws each one's title and line from its
 * comments. In LoadExamples a file passes a size-limited read and then the recipe reader before
 * ExampleTitle sees its text, so an example that is listed has a recipe that parsed. A file that
 * fails either step adds a fault, and the loop goes on with the next. The functions keep nothing
 * between calls, which lets the gallery's window run them on its reader thread.
 */
#include "app/gallery_examples.h"

#include "app/open_figure.h"
#include "core/recipe/recipe.h"
#include "io/file_read.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace rollograph::app {
namespace {

// One readable recipe is enough. An existing but empty folder does not count, so it cannot hide a
// later place that has examples.
bool HoldsExamples(const QString& folder)
{
    return !folder.isEmpty()
        && !QDir(folder).entryList({ QStringLiteral("*.rollograph") }, QDir::Files | QDir::Readable).isEmpty();
}

// A comment's text as one line of plain text, at most `most` characters.
QString CommentText(std::string_view comment, int most)
{
    QString text = QString::fromUtf8(comment.data(), static_cast<qsizetype>(comment.size()));
    // Done before simplified(), which then folds the new spaces into one and trims the ends.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    text = text.simplified();
    // The ellipsis takes one of the places: with a limit of 60, a text of 75 keeps its first 59
    // and ends at exactly 60.
    if (text.size() > most) text = text.left(most - 1) + QChar(0x2026);
    return text;
}

} // namespace

QString ExamplesFolder()
{
    QStringList places { QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/rollograph/examples")) };
    places += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("rollograph/examples"),
                                        QStandardPaths::LocateDirectory);
    places += QStringLiteral(ROLLOGRAPH_SOURCE_EXAMPLES);
    for (const QString& place : places)
        if (HoldsExamples(place)) return QDir::cleanPath(QFileInfo(place).absoluteFilePath());
    return QString();
}

void ExampleTitle(std::string_view recipe, QString& title, QString& line)
{
    title.clear();
    line.clear();
    int comments = 0;
    bool header = true;
    while (!recipe.empty() && comments < 2) {
        const std::size_t end = recipe.find('\n');
        std::string_view text = recipe.substr(0, end);
        recipe = end == std::string_view::npos ? std::string_view() : recipe.substr(end + 1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        // Blank lines are passed over, but a line of spaces is not empty: it fails the '#' test
        // and ends the search.
        if (text.empty()) continue;
        if (text.front() != '#') break;
        text.remove_prefix(1);
        // A bare "#" counts as well: as the first comment it leaves the title empty, and the next
        // comment still becomes the line.
        if (comments++ == 0)
            title = CommentText(text, kMaxExampleTitle);
        else
            line = CommentText(text, kMaxExampleLine);
    }
}

ExampleLoad LoadExamples(const QString& folder)
{
    ExampleLoad load;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        load.faults << OpenFailure(folder, QCoreApplication::translate("Gallery", "no such folder"));
        return load;
    }
    // Wider than the filter in HoldsExamples: unreadable and special files are listed too, so that
    // they are refused with a fault rather than left out silently.
    QStringList names = dir.entryList({ QStringLiteral("*.rollograph") }, QDir::Files | QDir::System, QDir::Name);
    // Cut before reading, so refused files count towards the limit.
    if (static_cast<std::size_t>(names.size()) > kMaxExamples) names.resize(static_cast<qsizetype>(kMaxExamples));
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        std::string why;
        std::optional<std::string> text = io::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxRecipeTextBytes, why);
        if (text && !ReadRecipe(*text, why)) text.reset();
        if (!text) {
            load.faults << OpenFailure(path, QString::fromStdString(why));
            continue;
        }
        Example example { path, std::move(*text), { }, { } };
        // Reads example.recipe because the text has just been moved out of `text`.
        ExampleTitle(example.recipe, example.title, example.line);
        if (example.title.isEmpty()) example.title = CommentText(QFileInfo(path).completeBaseName().toStdString(), kMaxExampleTitle);
        load.examples.push_back(std::move(example));
    }
    return load;
}

} // namespace rollograph::app
