#include "app/page_settings.h"

#include "app/error_report.h"
#include "io/gcode_profile_file.h"
#include "core/recipe/session.h"

#include <QFile>
#include <QSettings>

#include <memory>

namespace rollograph::app {

namespace {

const QString kGroup = QStringLiteral("PageSetup");

// The program's settings file, ~/.config/rollograph/rollograph.conf (under XDG_CONFIG_HOME).
std::unique_ptr<QSettings> Stored()
{
    auto stored = std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("rollograph"),
                                              QStringLiteral("rollograph"));
    stored->beginGroup(kGroup);
    return stored;
}

Paper PaperNamed(const QString& name)
{
    for (const Paper paper : { Paper::Figure, Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal, Paper::Custom })
        if (name == QString::fromUtf8(PaperName(paper).data(), qsizetype(PaperName(paper).size()))) return paper;
    return Paper::Figure;
}

} // namespace

PageSettings LoadPageSettings()
{
    const std::unique_ptr<QSettings> settingsFile = Stored();
    QSettings& stored = *settingsFile;
    const PageSetup defaults;
    PageSettings settings;
    PageSetup& s = settings.setup;
    const auto number = [&](const char* key, double fallback) {
        bool ok = false;
        const double value = stored.value(QLatin1String(key)).toDouble(&ok);
        return ok ? value : fallback;
    };
    s.paper = PaperNamed(stored.value(QStringLiteral("paper")).toString());
    s.paperWidthMm = number("paperWidthMm", defaults.paperWidthMm);
    s.paperHeightMm = number("paperHeightMm", defaults.paperHeightMm);
    s.figureWidthMm = number("figureWidthMm", defaults.figureWidthMm);
    s.marginMm = number("marginMm", defaults.marginMm);
    s.penMm = number("penMm", defaults.penMm);
    s.landscape = stored.value(QStringLiteral("landscape"), false).toBool();
    if (stored.contains(QStringLiteral("layers"))) {
        const int layers = stored.value(QStringLiteral("layers")).toInt();
        if (layers >= 0 && layers <= kAllLayers) s.layers = static_cast<LayerSet>(layers);
    }
    s.toleranceMm = number("toleranceMm", defaults.toleranceMm);
    s.speedMmPerS = number("speedMmPerS", defaults.speedMmPerS);
    settings.gcodeProfileFile = stored.value(QStringLiteral("gcodeProfile")).toString();
    std::string why;
    if (!LayOutPage(s, Session::kPlaneSize, Session::kPlaneSize, why)) settings.setup = defaults;
    return settings;
}

void SavePageSettings(const PageSettings& settings)
{
    const PageSetup& s = settings.setup;
    const std::unique_ptr<QSettings> settingsFile = Stored();
    QSettings& stored = *settingsFile;
    stored.setValue(QStringLiteral("paper"), QString::fromUtf8(PaperName(s.paper).data(), qsizetype(PaperName(s.paper).size())));
    stored.setValue(QStringLiteral("paperWidthMm"), s.paperWidthMm);
    stored.setValue(QStringLiteral("paperHeightMm"), s.paperHeightMm);
    stored.setValue(QStringLiteral("figureWidthMm"), s.figureWidthMm);
    stored.setValue(QStringLiteral("marginMm"), s.marginMm);
    stored.setValue(QStringLiteral("penMm"), s.penMm);
    stored.setValue(QStringLiteral("landscape"), s.landscape);
    if (s.layers)
        stored.setValue(QStringLiteral("layers"), int(*s.layers));
    else
        stored.remove(QStringLiteral("layers"));
    stored.setValue(QStringLiteral("toleranceMm"), s.toleranceMm);
    stored.setValue(QStringLiteral("speedMmPerS"), s.speedMmPerS);
    stored.setValue(QStringLiteral("gcodeProfile"), settings.gcodeProfileFile);
}

std::optional<PageSetup> ResolvePageSetup(const PageSettings& settings, std::string& why)
{
    PageSetup setup = settings.setup;
    if (settings.gcodeProfileFile.isEmpty()) return setup;
    std::string fault;
    const std::optional<GcodeProfile> profile =
        io::ReadGcodeProfileFile(QFile::encodeName(settings.gcodeProfileFile).toStdString(), fault);
    if (!profile) {
        why = QStringLiteral("the G-code profile \"%1\" cannot be used: %2")
                  .arg(QuotedPath(settings.gcodeProfileFile), QString::fromStdString(fault))
                  .toStdString();
        return std::nullopt;
    }
    setup.gcode = *profile;
    return setup;
}

} // namespace rollograph::app
