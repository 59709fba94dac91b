/*
 * Leads from a widget to the manual's section about it, and finds the manual's folder and its list
 * of contents. HelpSectionFor climbs from the widget through its parents and tries up to three
 * names of each against one table, through SectionNamed. The table's sections are ids from
 * HelpSections, so an id renamed in one place must be renamed in the other.
 */
#include "app/help_manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <string_view>

namespace rollograph::app {
namespace {

// Object names, class names (with their namespace) and window titles, each with its section.
// A dialog without a class of its own is known by its title, which is also its caption; a
// title names the translation context it is shown from, so that it is known in any language.
struct HelpPlace {
    // Must view a whole string literal: SectionNamed passes its data() to translate(), which needs
    // the terminating zero.
    std::string_view name;
    const char* section;
    // Null for object and class names, which are compared as they stand and never translated.
    const char* context = nullptr;
};
// Searched from the top, and the first match wins.
constexpr HelpPlace kHelpPlaces[] = {
    { "TControl_Panel", "control-panel" },
    { "TDraw2D", "plane" },
    { "rollograph::app::SheetWindow", "sheet" },
    { "rollograph::app::SheetPageDialog", "sheet" },
    { "rollograph::app::SheetItemsPanel", "sheet" },
    { "Sheet Statistics", "sheet", "SheetStatistics" },
    { "Export Sheet", "sheet", "SheetExport" },
    { "Open Sheet", "sheet", "SheetDocument" },
    { "Save Sheet", "sheet", "SheetDocument" },
    { "Rosette", "sheet", "rollograph::app::SheetWindow" },
    { "Pen Colour", "sheet", "rollograph::app::SheetItemsPanel" },
    { "rollograph::app::PageSetupDialog", "page-setup" },
    { "Print Preview", "page-setup", "PrintFigure" },
    { "Print", "page-setup", "PrintFigure" },
    { "Figure Statistics", "page-setup", "FigureStatistics" },
    { "Save Picture", "files", "SavePicture" },
    { "Save Animation", "files", "SaveAnimation" },
    { "Open Figure", "files", "OpenFigure" },
    { "Paste Figure", "files", "PasteFigure" },
    { "About Rollograph", "index", "About" },
    { "rollograph::app::HelpWindow", "index" },
};

const char* SectionNamed(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    // Kept in a variable of its own because `text` below only points into its bytes.
    const QByteArray utf8 = name.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // A title matches either in its source wording or as translated now. The translation is made
    // at each lookup, so it follows whichever translator is installed at that time.
    for (const HelpPlace& place : kHelpPlaces)
        if (place.name == text
            || (place.context && QCoreApplication::translate(place.context, place.name.data()) == name))
            return place.section;
    return nullptr;
}

} // namespace

const std::vector<HelpSection>& HelpSections()
{
    // Built at the first call and kept, so the titles stay in the language of that moment;
    // translators must be installed before it.
    static const std::vector<HelpSection> sections = [] {
        // QT_TRANSLATE_NOOP only marks the titles for the translation tools and leaves them
        // unchanged; translate() below looks them up, and needs the same "HelpWindow" context to
        // find them.
        const char* const rows[][2] = {
            { "index", QT_TRANSLATE_NOOP("HelpWindow", "Contents") },
            { "getting-started", QT_TRANSLATE_NOOP("HelpWindow", "Getting started") },
            { "control-panel", QT_TRANSLATE_NOOP("HelpWindow", "The control panel") },
            { "plane", QT_TRANSLATE_NOOP("HelpWindow", "The drawing plane") },
            { "commands", QT_TRANSLATE_NOOP("HelpWindow", "Commands and keys") },
            { "files", QT_TRANSLATE_NOOP("HelpWindow", "Saving, opening and copying") },
            { "page-setup", QT_TRANSLATE_NOOP("HelpWindow", "Page Setup, printing and plotting") },
            { "sheet", QT_TRANSLATE_NOOP("HelpWindow", "The Sheet") },
            { "formats", QT_TRANSLATE_NOOP("HelpWindow", "File formats") },
            { "trace", QT_TRANSLATE_NOOP("HelpWindow", "rollograph-trace") },
            { "troubleshooting", QT_TRANSLATE_NOOP("HelpWindow", "Troubleshooting") },
        };
        std::vector<HelpSection> list;
        for (const auto& row : rows)
            list.push_back({ QString::fromLatin1(row[0]), QCoreApplication::translate("HelpWindow", row[1]) });
        return list;
    }();
    return sections;
}

QString ManualFolder()
{
    const QString index = QStringLiteral("/index.md");
    // The installed path is relative to the program's own folder, not to the current directory, so
    // it holds wherever the program is started from.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                              + QStringLiteral(ROLLOGRAPH_MANUAL_INSTALLED));
    // Testing for index.md rather than for the folder means that an empty or partial folder
    // without it is passed over.
    if (QFileInfo(installed + index).isFile()) return installed;
    const QString source = QStringLiteral(ROLLOGRAPH_MANUAL_SOURCE);
    if (QFileInfo(source + index).isFile()) return source;
    return { };
}

QString HelpSectionFor(const QWidget* widget)
{
    // From a plain button in the page setup dialog, the button's own names match nothing, the
    // climb reaches rollograph::app::PageSetupDialog, and the answer is "page-setup". A null
    // widget skips the loop and gets "index".
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const char* section = SectionNamed(at->objectName());
        // className() includes the namespace, so the table must spell it out. A subclass with its
        // own Q_OBJECT reports its own name, not its base's.
        if (!section) section = SectionNamed(QString::fromLatin1(at->metaObject()->className()));
        // Titles come last and only for windows, as they serve dialogs that have no telling class
        // or object name.
        if (!section && at->isWindow()) section = SectionNamed(at->windowTitle());
        if (section) return QString::fromLatin1(section);
    }
    return QStringLiteral("index");
}

} // namespace rollograph::app
