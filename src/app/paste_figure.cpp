#include "app/paste_figure.h"

#include "app/error_report.h"
#include "app/picture.h"
#include "core/figures/figure_file.h"
#include "core/mechanism/figure_format.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

namespace rollograph::app {

namespace {

QString Failure(const QString& why)
{
    return WithFullStop(QStringLiteral("Could not paste the figure on the clipboard: %1").arg(why));
}

std::optional<std::string> Limited(const QByteArray& bytes, QString& why)
{
    if (std::size_t(bytes.size()) > kMaxFigureFileBytes) {
        why = QStringLiteral("it is larger than %1 MiB").arg(kMaxFigureFileBytes >> 20);
        return std::nullopt;
    }
    return bytes.toStdString();
}

} // namespace

QString PasteFigureTitle() { return QStringLiteral("Paste Figure"); }

std::optional<std::string> FigureBytes(const QMimeData* data, QString& why)
{
    if (data && data->hasText() && !data->text().isEmpty()) return Limited(data->text().toUtf8(), why);
    if (data && data->hasFormat(QStringLiteral("image/png"))) return Limited(data->data(QStringLiteral("image/png")), why);
    if (data && data->hasImage()) {
        // An image handed over as such: its own text keeps the recipe, if it came along.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        const QString recipe =
            image.text(QString::fromLatin1(kRecipeKeyword.data(), qsizetype(kRecipeKeyword.size())));
        if (!recipe.isEmpty()) return Limited(recipe.toUtf8(), why);
        why = QStringLiteral("the picture carries no recipe");
        return std::nullopt;
    }
    why = QStringLiteral("it holds no figure");
    return std::nullopt;
}

ReplayTask* PasteFigure(QWidget* parent, FigureDone done)
{
    QString why;
    std::optional<std::string> bytes = FigureBytes(QGuiApplication::clipboard()->mimeData(), why);
    if (!bytes) {
        Warn(parent, PasteFigureTitle(), Failure(why));
        return nullptr;
    }
    // The worker reads the recipe out of the bytes, then replays it; the bytes are shared, not
    // copied with the task.
    const QPointer<QWidget> over(parent);
    auto shared = std::make_shared<const std::string>(std::move(*bytes));
    return ReplayRecipe([shared](std::string& reason) { return ReadFigureRecipe(*shared, reason); },
                        false, PasteFigureTitle(), QStringLiteral("Pasting the figure\u2026"), parent, std::move(done),
                        [over](const QString& reason) { Warn(over, PasteFigureTitle(), Failure(reason)); });
}

} // namespace rollograph::app
