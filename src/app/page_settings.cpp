/*
 * Keeps the page setup in one group of the settings file and turns it back into a page that can be
 * laid out. Loading starts from the defaults and lets a stored value replace one only after a
 * check of its own; the paper is then tried once more with all the accepted values together.
 * Saving writes the same keys and, when the file refuses, holds the settings in a variable that
 * loading looks at first. The profile's file is opened only when the page is resolved.
 */
#include "app/page_settings.h"

#include "app/error_report.h"
#include "app/settings_file.h"
#include "core/recipe/session.h"
#include "io/gcode_profile_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rollograph::app {

namespace {

const QString kGroup = QStringLiteral("PageSetup");

// Loading finds a stored paper only among these, so a paper left out here could be saved by name
// but would be refused when read.
constexpr Paper kPapers[] = { Paper::Figure, Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal, Paper::Custom };

// Saving writes this name and loading compares it letter for letter: after a paper is renamed,
// files with the old name fall back to the default.
QString NameOf(Paper paper) { return QString::fromUtf8(PaperName(paper).data(), qsizetype(PaperName(paper).size())); }

// Settings accepted in this run that the file did not take.
std::optional<PageSettings>& Unsaved()
{
    // Local to the function, it outlives the calls that set it. No lock guards it, so loading and
    // saving belong on one thread.
    static std::optional<PageSettings> settings;
    return settings;
}

// Whether `setup` lays out; `why` says why not.
bool LaysOut(const PageSetup& setup, std::string& why)
{
    return LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, why).has_value();
}

// Reads the values one by one, noting each refused as "key=value (why)".
class Reader {
public:
    Reader(const QSettings& stored, QStringList& refused) : stored_(stored), refused_(refused) { }

    // The value as written, a list's items joined again; null when missing.
    QString Text(const QString& key) const
    {
        // Null means missing and passes without a word; a key that is there but empty comes back
        // as a non-null "", so that Number refuses it.
        if (!stored_.contains(key)) return QString();
        const QVariant value = stored_.value(key);
        // QSettings splits an INI value at an unquoted comma: 12,5 arrives as two items, is joined
        // to "12,5" and then refused as no number, not cut to 12.
        if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    void Refuse(const QString& key, const QString& text, const QString& why)
    {
        // One call fills all three places, so a %1 inside the stored text is not taken for a place
        // to fill.
        refused_ << QStringLiteral("%1=%2 (%3)").arg(key, Quoted(text), why);
    }
    // A length or speed: a finite number that `field` of `probe` lays out with.
    void Number(const char* name, double PageSetup::*field, PageSetup probe, double& into)
    {
        const QString key = QLatin1String(name);
        const QString text = Text(key);
        if (text.isNull()) return;
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            Refuse(key, text, QCoreApplication::translate("PageSettings", "not a number"));
            return;
        }
        // `probe` is the method's own copy, so the trial value touches nothing else; `into`
        // changes only at the end and keeps its default after a refusal.
        probe.*field = value;
        std::string why;
        if (!LaysOut(probe, why)) {
            Refuse(key, text, QString::fromStdString(why));
            return;
        }
        into = value;
    }

private:
    const QSettings& stored_;
    QStringList& refused_;
};

} // namespace

PageSettings LoadPageSettings(QString* problems)
{
    if (problems) problems->clear();
    if (Unsaved()) return *Unsaved();
    PageSettings settings;
    QString unreadable;
    const std::unique_ptr<QSettings> file = ReadSettings(unreadable);
    if (!file) {
        if (problems) *problems = WithFullStop(unreadable + QCoreApplication::translate("PageSettings", ": the page setup's defaults are used"));
        return settings;
    }
    file->beginGroup(kGroup);
    QStringList refused;
    Reader read(*file, refused);
    PageSetup& s = settings.setup;
    const PageSetup defaults;

    if (const QString text = read.Text(QStringLiteral("paper")); !text.isNull()) {
        const Paper* named = std::find_if(std::begin(kPapers), std::end(kPapers), [&](Paper p) { return NameOf(p) == text; });
        if (named != std::end(kPapers))
            s.paper = *named;
        else
            read.Refuse(QStringLiteral("paper"), text, QCoreApplication::translate("PageSettings", "no paper of that name"));
    }
    // The paper's own sides checked on a page that a 1 mm figure always fits.
    PageSetup paperProbe;
    paperProbe.paper = Paper::Custom;
    paperProbe.figureWidthMm = 1;
    // Each call changes one side and leaves the other at 100, so a stored width of 50 is judged on
    // a 50 x 100 page and neither side is refused for the other's fault.
    paperProbe.paperWidthMm = paperProbe.paperHeightMm = 100;
    read.Number("paperWidthMm", &PageSetup::paperWidthMm, paperProbe, s.paperWidthMm);
    read.Number("paperHeightMm", &PageSetup::paperHeightMm, paperProbe, s.paperHeightMm);
    // The others on the figure's own page, which fits every figure and margin in range.
    read.Number("figureWidthMm", &PageSetup::figureWidthMm, defaults, s.figureWidthMm);
    // Each is tried against `defaults`, not against what was read so far, so one bad value cannot
    // get a good one refused.
    read.Number("marginMm", &PageSetup::marginMm, defaults, s.marginMm);
    read.Number("penMm", &PageSetup::penMm, defaults, s.penMm);
    read.Number("toleranceMm", &PageSetup::toleranceMm, defaults, s.toleranceMm);
    read.Number("speedMmPerS", &PageSetup::speedMmPerS, defaults, s.speedMmPerS);
    if (const QString text = read.Text(QStringLiteral("landscape")); !text.isNull()) {
        const QString word = text.trimmed().toLower();
        if (word == QStringLiteral("true") || word == QStringLiteral("false"))
            s.landscape = word == QStringLiteral("true");
        else
            read.Refuse(QStringLiteral("landscape"), text, QCoreApplication::translate("PageSettings", "neither true nor false"));
    }
    if (const QString text = read.Text(QStringLiteral("layers")); !text.isNull()) {
        bool ok = false;
        // The set is stored as one number. 0, no layer at all, is refused; a missing key leaves
        // `layers` without a value, which means each format's own.
        const int layers = text.trimmed().toInt(&ok);
        if (ok && layers >= 1 && layers <= kAllLayers)
            s.layers = static_cast<LayerSet>(layers);
        else
            read.Refuse(QStringLiteral("layers"), text, QCoreApplication::translate("PageSettings", "not a set of layers: 1 to %1").arg(kAllLayers));
    }
    // A name with a comma, written by hand without quotes, reads back as a list: joined again.
    settings.gcodeProfileFile = read.Text(QStringLiteral("gcodeProfile"));
    // Each value in range, the figure may still not fit the paper: the figure's own page does.
    std::string why;
    // A 300 mm figure and A5 paper, say, can each pass alone and fail here together; the paper
    // gives way and the figure's width is kept.
    if (!LaysOut(s, why)) {
        read.Refuse(QStringLiteral("paper"), NameOf(s.paper), QString::fromStdString(why));
        s.paper = defaults.paper;
        s.landscape = defaults.landscape;
    }
    if (problems && !refused.isEmpty())
        *problems = QCoreApplication::translate("PageSettings", "The settings file \"%1\" holds values that cannot be used, so their defaults are: %2.")
                        .arg(QuotedPath(SettingsFilePath()), refused.join(QStringLiteral("; ")));
    return settings;
}

QString SavePageSettings(const PageSettings& settings)
{
    const PageSetup& s = settings.setup;
    const QString why = WriteSettings([&](QSettings& stored) {
        stored.beginGroup(kGroup);
        stored.setValue(QStringLiteral("paper"), NameOf(s.paper));
        stored.setValue(QStringLiteral("paperWidthMm"), s.paperWidthMm);
        stored.setValue(QStringLiteral("paperHeightMm"), s.paperHeightMm);
        stored.setValue(QStringLiteral("figureWidthMm"), s.figureWidthMm);
        stored.setValue(QStringLiteral("marginMm"), s.marginMm);
        stored.setValue(QStringLiteral("penMm"), s.penMm);
        stored.setValue(QStringLiteral("landscape"), s.landscape);
        // Without the removal, a set stored earlier would stay in the file and be read as the
        // choice again.
        if (s.layers)
            stored.setValue(QStringLiteral("layers"), int(*s.layers));
        else
            stored.remove(QStringLiteral("layers"));
        stored.setValue(QStringLiteral("toleranceMm"), s.toleranceMm);
        stored.setValue(QStringLiteral("speedMmPerS"), s.speedMmPerS);
        stored.setValue(QStringLiteral("gcodeProfile"), settings.gcodeProfileFile);
    });
    // A write that worked ends the need for the held copy, and later loads read the file again;
    // after a failed one they get this copy.
    if (why.isEmpty())
        Unsaved().reset();
    else
        Unsaved() = settings;
    return why;
}

std::optional<PageSetup> ResolvePageSetup(const PageSettings& settings, std::string& why)
{
    PageSetup setup = settings.setup;
    if (settings.gcodeProfileFile.isEmpty()) return setup;
    std::string fault;
    const std::optional<GcodeProfile> profile =
        io::ReadGcodeProfileFile(QFile::encodeName(settings.gcodeProfileFile).toStdString(), fault);
    if (!profile) {
        why = QCoreApplication::translate("PageSettings", "the G-code profile \"%1\" cannot be used: %2")
                  .arg(QuotedPath(settings.gcodeProfileFile), QString::fromStdString(fault))
                  .toStdString();
        return std::nullopt;
    }
    setup.gcode = *profile;
    // The statistics then describe the run of the G-code that this profile writes.
    setup.timedByProfile = true;
    return setup;
}

} // namespace rollograph::app
