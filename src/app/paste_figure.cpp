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

constexpr int64_t kReportEveryFrames = 256;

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
    // The worker reads the recipe out of the bytes, then replays it; the task hands the
    // session over once the thread has ended.
    struct State {
        std::string bytes;
        std::optional<Recipe> recipe;
        Session session;
        bool ran = false;
        std::string why;
    };
    auto state = std::make_shared<State>();
    state->bytes = std::move(*bytes);
    const auto job = [state](ReplayProgress& progress) {
        state->recipe = ReadFigureRecipe(state->bytes, state->why);
        if (!state->recipe) return;
        state->session.SetProgress(&progress, kReportEveryFrames);
        state->ran = RunRecipe(state->session, *state->recipe, state->why);
    };
    const QPointer<QWidget> over(parent);
    const auto ended = [state, over, done = std::move(done)](bool cancelled, const QString& fault) {
        if (cancelled) return;
        if (!fault.isEmpty() || !state->ran) {
            Warn(over, PasteFigureTitle(), Failure(fault.isEmpty() ? QString::fromStdString(state->why) : fault));
            return;
        }
        done(state->session, *state->recipe);
    };
    return new ReplayTask(job, PasteFigureTitle(), QStringLiteral("Pasting the figure\u2026"), parent, ended);
}

} // namespace rollograph::app
