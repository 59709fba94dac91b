// The windows in German: the catalogue chosen by the locale, menus and dialogs in German, the
// panel and the plane exactly as designed, and no text of the shell's sources left out of tr().
#include "app_test_support.h"

#include "app/design_texts.h"
#include "app/help_manual.h"
#include "app/page_setup_dialog.h"
#include "app/sheet_shell.h"
#include "app/sheet_window.h"
#include "app/translation.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace app = rollograph::app;

namespace {

// ---- The scanner: user-visible literals that miss tr() ----------------------------------------

// Calls whose string arguments the user reads: captions, titles, entries, tips, messages.
const char* const kShownBy[] = { "setText",       "setWindowTitle",  "addAction",           "addMenu",
                                 "AddAction",     "setToolTip",      "setStatusTip",        "setWhatsThis",
                                 "setPlaceholderText", "setLabelText", "setCancelButtonText", "setAccessibleName",
                                 "setAccessibleDescription", "addRow", "addItem",         "addButton",
                                 "addToolBar",    "setTitle",        "setDocName",          "Warn",
                                 "QLabel",        "QPushButton",     "QCheckBox",           "QRadioButton",
                                 "QGroupBox",     "QMessageBox",     "QAction",             "QMenu" };

// The cast is needed because isalnum is undefined for negative values, and the bytes of characters
// such as "…" can be negative in a plain char.
bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The positions of the opening parentheses of the calls to `name` in `text`.
std::vector<std::size_t> Calls(const std::string& text, const std::string& name)
{
    std::vector<std::size_t> found;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // A name that only ends a longer identifier is passed over, so "str(" is no call to "tr".
        if (at > 0 && IdentifierChar(text[at - 1])) continue;
        // After optional spaces the next character must be the parenthesis. "QLabel* label" is
        // therefore no call to QLabel, and "setTextFormat(" none to setText.
        std::size_t open = at + name.size();
        while (open < text.size() && text[open] == ' ') ++open;
        if (open < text.size() && text[open] == '(') found.push_back(open);
    }
    return found;
}

// The texts of the string literals in `text`, escapes as written.
std::vector<std::string> Literals(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            // Character literals are stepped over so that '"' does not open a string. The closing
            // quote is two places after the opening one in 'a', but at least three in an escaped
            // one such as '\''.
            i = text.find('\'', i + (i + 1 < text.size() && text[i + 1] == '\\' ? 3 : 2));
            if (i == std::string::npos) break;
            continue;
        }
        if (text[i] != '"') continue;
        std::string literal;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            // The backslash and the character after it are both copied, so an escaped quote does
            // not end the literal. The loop stops on the closing quote, and the outer loop then
            // steps past it.
            if (text[i] == '\\' && i + 1 < text.size()) literal += text[i++];
            literal += text[i];
        }
        found.push_back(literal);
    }
    return found;
}

// The arguments of the call whose opening parenthesis is at `open`, up to its closing one.
std::string Arguments(const std::string& source, std::size_t open)
{
    // The parenthesis at open raises the depth to 1, and the one that brings it back to 0 closes
    // the call. Strings are skipped, so a parenthesis inside a text is not counted.
    int depth = 0;
    for (std::size_t i = open; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '"') {
            for (++i; i < source.size() && source[i] != '"'; ++i)
                if (source[i] == '\\') ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return source.substr(open + 1, i - open - 1);
        }
    }
    // A call that is not closed before the end of the source yields an empty text.
    return { };
}

// `text` with every call to one of `names` (its arguments included) taken out.
std::string WithoutCalls(std::string text, const std::vector<std::string>& names)
{
    // The positions are found anew after each removal, since erasing shifts what follows. A call
    // nested in the arguments of a removed one goes with it.
    for (const std::string& name : names)
        for (std::vector<std::size_t> calls = Calls(text, name); !calls.empty(); calls = Calls(text, name)) {
            const std::size_t open = calls.front();
            // The length is the name, two parentheses and the arguments. For tr("Sheet") that is 2
            // + 2 + 7 = 11 characters, starting at the t.
            text.erase(open - name.size(), name.size() + 2 + Arguments(text, open).size());
        }
    return text;
}

// Whether a literal's text needs no translation: the design's own, or no words at all once
// file patterns (*.png) and place markers (%1) are set aside, or a key, an object or icon name.
bool Exempt(const std::string& text)
{
    if (std::find(app::kDesignTexts.begin(), app::kDesignTexts.end(), text) != app::kDesignTexts.end()) return true;
    // The escapes are matched as they are written in the source, because Literals does not decode
    // them. Without this step the n of "\n" would count as a letter.
    static const std::regex patterns(R"(\*(\.\w+)?|%\d|\\[nt]|\\u[0-9A-Fa-f]{4})");
    static const std::regex word("[A-Za-z]");
    // "%1 %" leaves only " %", which has no letter, and is exempt. "Figures (*.png)" keeps its
    // word and goes on to the next test.
    if (!std::regex_search(std::regex_replace(text, patterns, ""), word)) return true;
    // A name starts with a small letter and has no space, like "sheetItems" or "edit-undo". The
    // whole text must match, so " pixels wide" is reported, while a single word in small letters
    // passes.
    static const std::regex name(R"([a-z][A-Za-z0-9_./:;=-]*)");
    return std::regex_match(text, name);
}

// The literals shown to the user in `source` that do not go through tr(), translate() or a
// QT_*_NOOP mark, each as "call: text".
std::vector<std::string> Untranslated(const std::string& source)
{
    // Besides the translating calls, the list holds calls whose strings are icon names, object
    // names or style sheets and not texts to read.
    static const std::vector<std::string> translating = { "tr", "translate", "QT_TR_NOOP", "QT_TRANSLATE_NOOP",
                                                          "QT_TR_N_NOOP", "fromTheme", "setObjectName",
                                                          "findChild", "setStyleSheet" };
    std::vector<std::string> found;
    // The results follow the order of kShownBy, not that of the source. A literal in nested calls,
    // such as addRow(new QLabel("x")), is reported once for each of them.
    for (const char* call : kShownBy)
        for (const std::size_t open : Calls(source, call))
            for (const std::string& literal : Literals(WithoutCalls(Arguments(source, open), translating)))
                if (!Exempt(literal)) found.push_back(std::string(call) + ": " + literal);
    return found;
}

// One piece of source with the exact reports expected from it; an empty list means that the
// scanner must stay silent.
struct ScanCase {
    const char* name;
    const char* source;
    std::vector<std::string> found;
};

class ScannerTest : public ::testing::TestWithParam<ScanCase> { };

TEST_P(ScannerTest, FindsTheLiteralsThatMissTr)
{
    EXPECT_EQ(Untranslated(GetParam().source), GetParam().found);
}

// The sources are raw strings, so quotes and backslashes reach the scanner as they would stand in
// a file. In the message box case tr("Sheet") is cut out first, which leaves "Save changes?" as
// the only finding. The function at the end takes the test's name from the case, so the names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Planted, ScannerTest,
    ::testing::Values(
        ScanCase { "PlainTitle", R"src(box->setWindowTitle(QStringLiteral("Save Picture"));)src",
                   { "setWindowTitle: Save Picture" } },
        ScanCase { "BareLiteralInAMessageBox",
                   R"src(new QMessageBox(QMessageBox::Question, tr("Sheet"), "Save changes?", buttons, this);)src",
                   { "QMessageBox: Save changes?" } },
        ScanCase { "SecondArgumentOfARow", R"src(form->addRow(label, QString::fromLatin1("Margin:"));)src",
                   { "addRow: Margin:" } },
        ScanCase { "FilterWords", R"src(dialog->setToolTip(QStringLiteral("Figures (*.png);;All files (*)"));)src",
                   { "setToolTip: Figures (*.png);;All files (*)" } },
        ScanCase { "Translated", R"src(menu->addAction(tr("&Save"), this, [] { Save(); });)src", { } },
        ScanCase { "TranslatedWithContext",
                   R"src(Warn(parent, QCoreApplication::translate("Print", "Print"), text.arg(QStringLiteral("x"))));)src", { } },
        ScanCase { "MarkedForLater", R"src(for (const char* t : { QT_TR_NOOP("Undo") }) bar->addAction(FindAction(tr(t)));)src", { } },
        ScanCase { "DesignCaption", R"src(button->setText(QStringLiteral("Start"));)src", { } },
        ScanCase { "NamesAndPatterns",
                   R"src(bar->addToolBar(tr("Sheet")); action->setText(QStringLiteral("%1 %")); box->setText(QStringLiteral("*.png")); addItem(QStringLiteral("sheetItems"));)src",
                   { } },
        ScanCase { "LiteralInsideAnArgument", R"src(label->setText(prefix + QStringLiteral(" pixels wide"));)src",
                   { "setText:  pixels wide" } },
        ScanCase { "IconNameIsNoText", R"src(action->setToolTip(QIcon::fromTheme("edit-undo").name());)src", { } }),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ShellSources, EveryTextShownGoesThroughTr)
{
    const QDir folder(QStringLiteral(ROLLOGRAPH_SOURCE_DIR "/src/app"));
    const QStringList files = folder.entryList({ QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files);
    // An empty or wrong folder would give the loop nothing to do and the test would pass, so a
    // minimum number of files is required.
    ASSERT_GT(files.size(), 20) << qPrintable(folder.path());
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        // ADD_FAILURE does not stop the test, so one run lists the missed texts of all the files
        // that it opens.
        for (const std::string& missed : Untranslated(file.readAll().toStdString()))
            ADD_FAILURE() << qPrintable(name) << ": " << missed;
    }
}

// ---- The program in German ---------------------------------------------------------------------

TEST(GermanCatalogue, EveryEntryIsTranslatedAndKeepsItsPlaceMarkers)
{
    QFile file(QStringLiteral(ROLLOGRAPH_SOURCE_DIR "/translations/rollograph_de.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // In a message of the catalogue the source text stands before its translation. It is kept here
    // across passes of the loop, until the translation arrives to be compared with it.
    QString source;
    int entries = 0;
    const QRegularExpression marker(QStringLiteral("%(\\d|n)"));
    const auto markers = [&marker](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : marker.globalMatch(text)) found << m.captured();
        // Sorted and without repeats, the markers can be compared whatever their order: "%1 of %2"
        // matches a translation that names %2 first or uses %1 twice.
        found.sort();
        found.removeDuplicates();
        return found;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("source")) source = xml.readElementText();
        if (xml.name() == QStringLiteral("translation")) {
            ++entries;
            EXPECT_NE(xml.attributes().value(QStringLiteral("type")), QStringLiteral("unfinished")) << source.toStdString();
            // Plural translations hold their forms in child elements, which readElementText treats
            // as an error by default. Included, the forms are joined into one text, and a %n
            // repeated in them counts once in markers.
            const QString german = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            EXPECT_FALSE(german.trimmed().isEmpty()) << source.toStdString();
            EXPECT_EQ(markers(german), markers(source)) << source.toStdString() << " -> " << german.toStdString();
            // A mnemonic in the source keeps one in German, and no text gains one.
            EXPECT_EQ(source.contains(QRegularExpression(QStringLiteral("&[^& ]"))),
                      german.contains(QRegularExpression(QStringLiteral("&[^& ]"))))
                << source.toStdString() << " -> " << german.toStdString();
        }
    }
    // The reader also reports its end after a syntax error, so a broken catalogue would otherwise
    // look like a short one. The count below catches one without entries.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(entries, 0);
}

const QLocale kGerman(QLocale::German, QLocale::Germany);

// A fresh panel and plane per test in the language of `locale`; English again at the end.
class Language {
public:
    // Make this object before the windows that are to be in its language: a text is translated
    // when tr() is called, and those already set stay as they are. Its end puts English back for
    // the tests that follow.
    explicit Language(const QLocale& locale) { found_ = app::UseTranslations(locale); }
    ~Language() { app::UseTranslations(QLocale(QLocale::English, QLocale::UnitedStates)); }
    bool Found() const { return found_; }

private:
    bool found_ = false;
};

// What one locale must give: whether a catalogue is found, one plain text, and the singular and
// plural forms joined by a bar.
struct CatalogueCase {
    QLocale locale;
    bool found;
    const char* exit;   // the plane's menu entry
    const char* items;  // the Sheet's status for one item and for three
};

class CatalogueTest : public ::testing::TestWithParam<CatalogueCase> { };

TEST_P(CatalogueTest, IsChosenByTheLanguageOfTheLocale)
{
    const Language language(GetParam().locale);
    EXPECT_EQ(language.Found(), GetParam().found) << qPrintable(GetParam().locale.name());
    EXPECT_EQ(QCoreApplication::translate("WindowActions", "Exit"), QString::fromUtf8(GetParam().exit));
    // The plural forms come from the catalogue, English's too.
    const char* context = "rollograph::app::SheetWindow";
    // The context is the full class name, under which tr() in that class looks its texts up. The
    // numbers 1 and 3 select different forms, as in "1 Element|3 Elemente". French reports no
    // catalogue and still gets "3 items", so English forms are in use even then.
    EXPECT_EQ(QCoreApplication::translate(context, "%n item(s)", nullptr, 1) + QLatin1Char('|')
                  + QCoreApplication::translate(context, "%n item(s)", nullptr, 3),
              QString::fromUtf8(GetParam().items));
}

INSTANTIATE_TEST_SUITE_P(Locales, CatalogueTest,
                         ::testing::Values(
                             CatalogueCase { QLocale(QLocale::German, QLocale::Germany), true, "Beenden", "1 Element|3 Elemente" },
                             CatalogueCase { QLocale(QLocale::German, QLocale::Switzerland), true, "Beenden", "1 Element|3 Elemente" },
                             CatalogueCase { QLocale(QLocale::English, QLocale::UnitedKingdom), true, "Exit", "1 item|3 items" },
                             // A language without a catalogue gets English.
                             CatalogueCase { QLocale(QLocale::French, QLocale::France), false, "Exit", "1 item|3 items" }));

// The child: the program's start-up choice of catalogue from the environment.
const bool registered = apptest::RegisterScenario("system-language", [] {
    // QLocale::system() takes its language from the environment of the process, so this runs in a
    // child started with chosen variables. It prints one text of the program and one of Qt's own,
    // a line each, for the parent to compare.
    app::UseTranslations(QLocale::system());
    std::printf("%s\n", qPrintable(QCoreApplication::translate("WindowActions", "Save Picture…")));
    std::printf("%s\n", qPrintable(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text()));
    return 0;
});

TEST(SystemLanguage, LanguageAndLangChooseGermanForTheProgramAndQtsDialogs)
{
    // The registration is the initialiser of a variable outside any function, so it has happened
    // before the tests start, in the parent and in the child alike.
    ASSERT_TRUE(registered);
    // The second row shows that LANGUAGE is enough beside a neutral LANG, the third that LANG is
    // enough alone. With neither naming German the texts are English.
    const struct {
        const char* language;
        const char* lang;
        const char* save;
        const char* cancel;
    } cases[] = {
        { "de", "de_DE.UTF-8", "Bild speichern …", "Abbrechen" },
        { "de", "C.UTF-8", "Bild speichern …", "Abbrechen" },
        { "", "de_DE.UTF-8", "Bild speichern …", "Abbrechen" },
        { "", "C.UTF-8", "Save Picture…", "Cancel" },
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variables of the machine that runs the tests are taken out first. LC_ALL and
        // LC_MESSAGES take precedence over LANG and would decide the outcome.
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANGUAGE" }) environment.remove(QString::fromLatin1(name));
        // An empty string in the table leaves LANGUAGE unset instead of setting it to nothing.
        if (*c.language) environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        const apptest::ChildRun run = apptest::RunChild("system-language", 20000, environment);
        ASSERT_TRUE(run.finished && run.exitCode == 0) << qPrintable(run.errors);
        const QStringList lines = run.output.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << qPrintable(run.output);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.save)) << c.language << " " << c.lang;
        EXPECT_EQ(lines[1], QString::fromUtf8(c.cancel)) << c.language << " " << c.lang;
    }
}

// The panel and the plane as they show: every pixel of both.
struct Look {
    QImage panel, plane;
    QStringList captions;
};

Look LookAt(app::Services& services)
{
    // A new panel is made for each look, so that its texts are set while the language under test
    // is in force.
    auto* panel = new TControl_Panel(services);
    panel->show();
    // EXPECT stands here because ASSERT can only be used in a function that returns nothing, and
    // this one returns the look.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    // The two window titles come first among the captions, followed by the labels and then the
    // buttons. The test that compares looks relies on this order.
    Look look { panel->grab().toImage(), Draw2D->grab().toImage(), { panel->windowTitle(), Draw2D->windowTitle() } };
    for (const QLabel* label : panel->findChildren<QLabel*>()) look.captions << label->text();
    for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) look.captions << button->text();
    // The panel is deleted and the pending events are run before the return, so the next look does
    // not begin beside the remains of this one.
    delete panel;
    QCoreApplication::processEvents();
    return look;
}

TEST(DesignInGerman, PanelAndPlaneStayAsDesignedPixelForPixel)
{
    app::Services services;
    // The English look is taken before a Language object exists, so it rests on English being in
    // force when the test starts.
    const Look english = LookAt(services);
    // Declared outside the block so that the look outlives the Language object, whose end brings
    // English back.
    Look german;
    {
        const Language language(kGerman);
        ASSERT_TRUE(language.Found());
        german = LookAt(services);
    }
    EXPECT_EQ(german.captions, english.captions);
    EXPECT_EQ(german.captions.mid(0, 2), (QStringList { QStringLiteral("Control panel"), QStringLiteral("Vantorel") }));
    // Past the two titles, a caption must be empty or one of the design's texts. This also catches
    // a text that differs from the design in both languages, which the comparison above would let
    // through.
    for (const QString& caption : german.captions.mid(2))
        if (!caption.isEmpty())
            EXPECT_NE(std::find(app::kDesignTexts.begin(), app::kDesignTexts.end(), caption.toStdString()),
                      app::kDesignTexts.end())
                << "not a design text: " << caption.toStdString();
    // Two null images compare equal, so a failed grab would pass the pixel comparison without this
    // check.
    ASSERT_FALSE(english.panel.isNull());
    EXPECT_EQ(german.panel.size(), english.panel.size());
    EXPECT_TRUE(german.panel == english.panel) << "the panel's pixels differ in German";
    EXPECT_EQ(german.plane.size(), QSize(500, 500));
    EXPECT_TRUE(german.plane == english.plane) << "the plane's pixels differ in German";
}

class GermanWindowsTest : public apptest::PanelTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(language.Found());
        PanelTest::SetUp();
    }
    // A member of the fixture is built before SetUp runs and destroyed after TearDown, so the
    // panel and the plane are made and closed while German is in force.
    Language language { kGerman };
};

TEST_F(GermanWindowsTest, ThePlanesMenuIsGerman)
{
    QMenu* menu = apptest::PlaneMenu();
    ASSERT_NE(menu, nullptr);
    // The texts are copied before the menu closes, and the checks then no longer depend on its
    // actions.
    QStringList entries;
    for (const QAction* action : menu->actions()) entries << action->text();
    menu->close();
    for (const char* entry : { "Rückgängig", "Bild speichern …", "Figur öffnen …", "Seite einrichten …",
                               "Zum Bogen hinzufügen", "Kreis 1 rollt innen", "Über Rollograph", "Beenden" })
        EXPECT_TRUE(entries.contains(QString::fromUtf8(entry))) << entry << "\n" << entries.join(QLatin1Char('|')).toStdString();
    // The German entry could also stand beside an untranslated one, so the English text must be
    // absent as well.
    EXPECT_FALSE(entries.contains(QStringLiteral("Save Picture…")));
}

TEST_F(GermanWindowsTest, TheSheetWindowsMenusToolBarAndStatusAreGerman)
{
    // The shell is a local object made after the panel and is gone before TearDown, while the
    // panel that it refers to still exists.
    app::SheetShell shell(services, *panel, QString());
    shell.Show();
    app::SheetWindow* window = shell.Window();
    ASSERT_NE(window, nullptr);
    QStringList menus;
    for (const QAction* action : window->menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus.mid(0, 3), (QStringList { QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Ansicht") }));
    EXPECT_TRUE(menus.contains(QStringLiteral("&Hilfe")));
    // FindAction compares with the text in the current language, so these names would not be found
    // in an English window.
    for (const char* entry : { "Speichern unter …", "Rückgängig", "Duplizieren", "Ganze Seite", "Bogenstatistik …" })
        EXPECT_NE(window->FindAction(QString::fromUtf8(entry)), nullptr) << entry;
    // The tool bar finds its entries by their translated texts: all seven are there.
    const QToolBar* bar = window->findChild<QToolBar*>(QStringLiteral("sheetToolBar"));
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    // Separators are actions too and are left out of the count. An entry whose lookup by
    // translated text failed would be missing here and lower the number.
    for (const QAction* action : bar->actions()) buttons += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 7);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Bogen — Unbenannt"))) << window->windowTitle().toStdString();
}

// The mnemonic of a text ("&Datei" -> 'd'), or none.
QChar Mnemonic(const QString& text)
{
    // "&&" stands for a plain ampersand and is jumped over as a pair. In "A && &B" the search goes
    // on after the pair and returns 'b'. An ampersand at the very end marks nothing, and the
    // letter is made small because the keys ignore case.
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size(); i = text.indexOf(QLatin1Char('&'), i + 2))
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
    return { };
}

TEST_F(GermanWindowsTest, NoMenuOfTheSheetGivesOneMnemonicTwice)
{
    app::SheetShell shell(services, *panel, QString());
    shell.Show();
    ASSERT_NE(shell.Window(), nullptr);
    std::vector<const QMenu*> menus { };
    // findChildren searches at any depth, so submenus are among the menus checked.
    for (const QMenu* menu : shell.Window()->menuBar()->findChildren<QMenu*>()) menus.push_back(menu);
    ASSERT_FALSE(menus.empty());
    QStringList bar;
    for (const QAction* action : shell.Window()->menuBar()->actions()) bar << action->text();
    const auto check = [](const QStringList& texts) {
        // The map is new for each call, because a mnemonic need only be unique within one menu or
        // within the bar. Separators have no text, give a null key and are skipped.
        std::map<QChar, QString> taken;
        for (const QString& text : texts) {
            const QChar key = Mnemonic(text);
            if (key.isNull()) continue;
            const auto [at, added] = taken.emplace(key, text);
            EXPECT_TRUE(added) << text.toStdString() << " and " << at->second.toStdString();
        }
    };
    check(bar);
    for (const QMenu* menu : menus) {
        QStringList texts;
        for (const QAction* action : menu->actions()) texts << action->text();
        check(texts);
    }
}

TEST_F(GermanWindowsTest, F1FindsADialogsSectionByItsGermanTitle)
{
    // The English title "Figure Statistics" must still lead to its section while German is in
    // force, and a title that is not known leads to the index.
    const struct {
        const char* title;
        const char* section;
    } cases[] = { { "Figurstatistik", "page-setup" }, { "Bogen exportieren", "sheet" }, { "Bild speichern", "files" },
                  { "Über Rollograph", "index" }, { "Figure Statistics", "page-setup" }, { "Unbekannt", "index" } };
    for (const auto& c : cases) {
        // A bare dialog with nothing but a title is used, so the section can only come from that
        // title.
        QDialog dialog;
        dialog.setWindowTitle(QString::fromUtf8(c.title));
        EXPECT_EQ(app::HelpSectionFor(&dialog), QString::fromLatin1(c.section)) << c.title;
    }
}

TEST_F(GermanWindowsTest, ThePageSetupDialogIsGermanWithQtsButtons)
{
    app::PageSetupDialog dialog(services, panel);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Seite einrichten"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    // text() returns a label with its mnemonic mark, so the ampersands belong to the expected
    // texts.
    for (const char* label : { "&Papier:", "&Figurbreite:", "&Rand:", "&G-Code-Profil:" })
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label << "\n" << labels.join(QLatin1Char('|')).toStdString();
    const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    // The word on a standard button comes from Qt's own catalogue and not from the program's, so
    // this shows that both are loaded.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

} // namespace
