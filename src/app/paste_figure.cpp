#include "app/paste_figure.h"

#include "app/error_report.h"
#include "app/picture.h"
#include "app/x11_clipboard.h"
#include "core/animation/figure_file.h"
#include "core/numbers/size_text.h"
#include "core/recipe/recipe_format.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <memory>
#include <utility>

namespace rollograph::app {

namespace {

QString Failure(const QString& why)
{
    return WithFullStop(QCoreApplication::translate("PasteFigure", "Could not paste the figure on the clipboard: %1").arg(why));
}

std::optional<std::string> Limited(const QByteArray& bytes, QString& why)
{
    if (std::size_t(bytes.size()) > kMaxFigureFileBytes) {
        why = QCoreApplication::translate("PasteFigure", "it is larger than %1").arg(QString::fromStdString(SizeText(kMaxFigureFileBytes)));
        return std::nullopt;
    }
    return bytes.toStdString();
}

const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kText = QStringLiteral("text/plain");
const QString kPng = QStringLiteral("image/png");
const QString kImage = QStringLiteral("application/x-qt-image");

// How long another program's clipboard is waited for, at each of its two answers.
constexpr int kClipboardWaitMs = 5000;

// The one format of `formats` to fetch: text first, then a PNG, then an image; empty for none.
QString FigureFormat(const QStringList& formats)
{
    for (const QString& format : { kUtf8Text, kText, kPng, kImage })
        if (formats.contains(format)) return format;
    return QString();
}

} // namespace

QString PasteFigureTitle() { return QCoreApplication::translate("PasteFigure", "Paste Figure"); }

std::optional<std::string> FigureBytes(const QMimeData* data, QString& why)
{
    const QStringList formats = data ? data->formats() : QStringList();
    const QString format = FigureFormat(formats);
    if (format.isEmpty()) {
        // No formats at all is also what a program that never answers gives.
        why = formats.isEmpty() ? QCoreApplication::translate("PasteFigure", "it is empty, or the program that copied to it did not answer")
                                : QCoreApplication::translate("PasteFigure", "it holds no figure");
        return std::nullopt;
    }
    if (format == kImage) {
        // An image handed over as such: its own text keeps the recipe, if it came along.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        const QString recipe =
            image.text(QString::fromLatin1(kRecipeKeyword.data(), qsizetype(kRecipeKeyword.size())));
        if (!recipe.isEmpty()) return Limited(recipe.toUtf8(), why);
        why = image.isNull() ? QCoreApplication::translate("PasteFigure", "the program that copied the picture did not hand it over")
                             : QCoreApplication::translate("PasteFigure", "the picture carries no recipe");
        return std::nullopt;
    }
    const QByteArray bytes = data->data(format);
    if (bytes.isEmpty()) {
        why = format == kPng ? QCoreApplication::translate("PasteFigure", "the program that copied the picture did not hand it over")
                             : QCoreApplication::translate("PasteFigure", "it holds no text, or the program that copied it did not hand it over");
        return std::nullopt;
    }
    return Limited(bytes, why);
}

ReplayTask* PasteFigure(Services& services, QWidget* parent, FigureDone done)
{
    const QPointer<QWidget> over(parent);
    const auto failed = [&services, over](const QString& reason) {
        services.Warn(over, PasteFigureTitle(), Failure(reason));
    };
    const QString doing = QCoreApplication::translate("PasteFigure", "Pasting the figure…");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The offscreen platform answers for X11 too, with no display: only xcb's clipboard is X's.
    const auto* x11 = QGuiApplication::platformName() == QStringLiteral("xcb")
        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
    if (x11 && x11->display() && !clipboard->ownsClipboard()) {
        // Another program's clipboard on X: asked on the worker over a connection of its own,
        // however long that program takes to answer, while the windows go on.
        const std::string display = DisplayName(x11->display());
        return ReplayRecipe(
            [display](std::string& reason) -> std::optional<Recipe> {
                const std::optional<std::string> bytes =
                    ReadX11Clipboard(display, kMaxFigureFileBytes, kClipboardWaitMs, reason);
                if (!bytes) return std::nullopt;
                return ReadFigureRecipe(*bytes, reason);
            },
            PasteFigureTitle(), doing, parent, std::move(done), failed);
    }
    QString why;
    std::optional<std::string> bytes = FigureBytes(clipboard->mimeData(), why);
    if (!bytes) {
        services.Warn(parent, PasteFigureTitle(), Failure(why));
        return nullptr;
    }
    // The worker reads the recipe out of the bytes, then replays it; the bytes are shared, not
    // copied with the task.
    auto shared = std::make_shared<const std::string>(std::move(*bytes));
    return ReplayRecipe([shared](std::string& reason) { return ReadFigureRecipe(*shared, reason); },
                        PasteFigureTitle(), doing, parent, std::move(done), failed);
}

} // namespace rollograph::app
