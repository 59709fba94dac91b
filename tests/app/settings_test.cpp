// The settings file: each hand-edited value checked on its own (a bad one falls back alone and is
// named in one message, shown by Page Setup); a FIFO in its place answered at once; a file that
// cannot be written said, naming it, and the page setup still used in this run; the folder and
// formats last saved remembered into the next run.
#include "app_test_support.h"

#include "app/page_settings.h"
#include "app/page_setup_dialog.h"
#include "app/picture.h"
#include "app/save_animation.h"
#include "app/settings_file.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace app = rollograph::app;
using rollograph::Paper;
using rollograph::PageSetup;

namespace {

// A page setup unlike the defaults in every value, so that a value that falls back shows.
PageSetup Edited()
{
    PageSetup s;
    s.paper = Paper::Custom;
    s.paperWidthMm = 250;
    s.paperHeightMm = 300;
    s.figureWidthMm = 180;
    s.marginMm = 12;
    s.penMm = 0.5;
    s.landscape = true;
    s.layers = rollograph::LayerSet(1);
    s.toleranceMm = 0.1;
    s.speedMmPerS = 20;
    return s;
}

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The settings file holding Edited() with `line` in place of its key's.
QByteArray EditedWith(const char* line)
{
    QByteArray text = "[PageSetup]\npaper=custom\npaperWidthMm=250\npaperHeightMm=300\nfigureWidthMm=180\n"
                      "marginMm=12\npenMm=0.5\nlandscape=true\nlayers=1\ntoleranceMm=0.1\nspeedMmPerS=20\n";
    const QByteArray key = QByteArray(line).left(QByteArray(line).indexOf('=') + 1);
    const qsizetype at = text.indexOf("\n" + key);
    if (at >= 0) text.remove(at + 1, text.indexOf('\n', at + 1) - at);
    return text + line + "\n";
}

class SettingsTest : public apptest::DialogTest {
protected:
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", home);
        app::SavePageSettings(app::PageSettings());
        DialogTest::TearDown();
    }
    // The settings file in a configuration folder of the test's own.
    QString UseOwnConfig()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        return app::SettingsFilePath();
    }

    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir config;
};

struct Hostile {
    const char* line;
    void (*fallback)(PageSetup& expected);  // the value that falls back to its default
    const char* named;                      // what the message says of it
};

void PrintTo(const Hostile& h, std::ostream* out) { *out << h.line; }

class HostileValue : public SettingsTest, public ::testing::WithParamInterface<Hostile> { };

TEST_P(HostileValue, FallsBackAloneAndIsNamed)
{
    const Hostile& h = GetParam();
    const QString path = UseOwnConfig();
    WriteText(path, EditedWith(h.line));
    PageSetup expected = Edited();
    h.fallback(expected);
    QString problems;
    const app::PageSettings loaded = app::LoadPageSettings(&problems);
    EXPECT_TRUE(loaded.setup == expected);
    EXPECT_TRUE(problems.startsWith(QStringLiteral("The settings file \"%1\" holds values that cannot be used, so their "
                                                   "defaults are: ").arg(path)))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QString::fromUtf8(h.named))) << problems.toStdString();
    EXPECT_EQ(problems.count(QLatin1Char('=')), 1) << problems.toStdString();
    // Page Setup shows the message above the fields.
    app::PageSetupDialog dialog(services);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("settingsProblems"))->text(), problems);
}

const PageSetup kDefaults;

INSTANTIATE_TEST_SUITE_P(
    Settings, HostileValue,
    ::testing::Values(
        Hostile { "layers=abc", [](PageSetup& s) { s.layers.reset(); }, "layers=abc (not a set of layers: 1 to 31)" },
        Hostile { "layers=0", [](PageSetup& s) { s.layers.reset(); }, "layers=0 (not a set of layers" },
        Hostile { "layers=1, 2", [](PageSetup& s) { s.layers.reset(); }, "layers=1,2 (" },
        Hostile { "landscape=maybe", [](PageSetup& s) { s.landscape = false; }, "landscape=maybe (neither true nor false)" },
        Hostile { "paperWidthMm=nan", [](PageSetup& s) { s.paperWidthMm = kDefaults.paperWidthMm; },
                  "paperWidthMm=nan (not a number)" },
        Hostile { "paperHeightMm=5", [](PageSetup& s) { s.paperHeightMm = kDefaults.paperHeightMm; },
                  "paperHeightMm=5 (the paper" },
        Hostile { "figureWidthMm=inf", [](PageSetup& s) { s.figureWidthMm = kDefaults.figureWidthMm; },
                  "figureWidthMm=inf (not a number)" },
        Hostile { "marginMm=-3", [](PageSetup& s) { s.marginMm = kDefaults.marginMm; }, "marginMm=-3 (the margin must" },
        Hostile { "penMm=", [](PageSetup& s) { s.penMm = kDefaults.penMm; }, "penMm= (not a number)" },
        Hostile { "toleranceMm=0x10", [](PageSetup& s) { s.toleranceMm = kDefaults.toleranceMm; },
                  "toleranceMm=0x10 (not a number)" },
        Hostile { "speedMmPerS=1e9", [](PageSetup& s) { s.speedMmPerS = kDefaults.speedMmPerS; }, "speedMmPerS=1e9 (" },
        Hostile { "paper=B7", [](PageSetup& s) { s.paper = kDefaults.paper; }, "paper=B7 (no paper of that name)" },
        // In range alone, the figure does not fit the paper: the figure's own page, the rest kept.
        Hostile { "figureWidthMm=290",
                  [](PageSetup& s) {
                      s.figureWidthMm = 290;
                      s.paper = Paper::Figure;
                      s.landscape = false;
                  },
                  "paper=custom (the figure, 290 x 290 mm, does not fit" }),
    [](const ::testing::TestParamInfo<Hostile>& test) { return "case" + std::to_string(test.index); });

TEST_F(SettingsTest, GoodValuesAreTakenWithoutAWord)
{
    WriteText(UseOwnConfig(), EditedWith("layers=1"));
    QString problems = QStringLiteral("unset");
    EXPECT_TRUE(app::LoadPageSettings(&problems).setup == Edited());
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
}

// A settings file that cannot be written: OK says so, naming the file, and the page setup is used
// until the program ends.
TEST_F(SettingsTest, AWriteThatFailsIsSaidAndThePageKeptForTheRun)
{
    const struct {
        const char* name;
        void (*make)(const QString& settingsFile);
    } rows[] = {
        { "the settings file a folder", [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); } },
        { "its folder a file",
          [](const QString& file) { WriteText(QFileInfo(file).absolutePath(), "x"); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir own;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(own.path()));
        const QString path = app::SettingsFilePath();
        row.make(path);
        warned.clear();
        app::PageSetupDialog dialog(services, Draw2D);
        app::PageSettings wanted;
        wanted.setup = Edited();
        dialog.SetSettings(wanted);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0].title, QStringLiteral("Page Setup"));
        EXPECT_TRUE(warned[0].text.startsWith(
            QStringLiteral("The page setup is used until the program ends, but it could not be remembered: the "
                           "settings file \"%1\"").arg(path)))
            << warned[0].text.toStdString();
        EXPECT_TRUE(app::LoadPageSettings().setup == Edited());
        // A save that succeeds later is remembered again.
        qputenv("XDG_CONFIG_HOME", home);
        EXPECT_TRUE(app::SavePageSettings(app::PageSettings()).isEmpty());
        EXPECT_TRUE(app::LoadPageSettings() == app::PageSettings());
    }
}

// A settings file that its user may read and not write: the write is said, naming the file. Run
// as a user of its own, as root writes whatever the file's mode says.
int SettingsReadOnly()
{
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    app::PageSettings settings;
    settings.setup.paper = Paper::A4;
    std::printf("write: %s\n", qPrintable(app::SavePageSettings(settings)));
    std::printf("kept: %d\n", int(app::LoadPageSettings().setup.paper == Paper::A4));
    std::fflush(stdout);
    return 0;
}
const bool readOnlyRegistered = apptest::RegisterScenario("settings-read-only", SettingsReadOnly);

TEST_F(SettingsTest, AReadOnlyFileIsSaid)
{
    const QString path = UseOwnConfig();
    WriteText(path, "[PageSetup]\npaper=A5\n");
    for (const QString& open : { config.path(), QFileInfo(path).absolutePath() })
        ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    const apptest::ChildRun run = apptest::RunChild("settings-read-only", 60000);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.output.toStdString(),
              QStringLiteral("write: the settings file \"%1\" cannot be written\nkept: 1\n").arg(path).toStdString());
    EXPECT_EQ(apptest::ReadFile(path), QByteArray("[PageSetup]\npaper=A5\n"));
}

// A FIFO in the settings file's place (a read would wait for a writer forever): the child reads
// the page setup as Page Setup, Print, Statistics and Save Picture do, opens Page Setup, and
// tries to write, and ends.
int SettingsFifo()
{
    QString problems;
    const app::PageSettings loaded = app::LoadPageSettings(&problems);
    std::printf("loaded defaults: %d\n", int(loaded == app::PageSettings()));
    std::printf("problems: %s\n", qPrintable(problems));
    app::Services services;
    app::PageSetupDialog dialog(services);
    std::printf("dialog: %s\n", qPrintable(dialog.findChild<QLabel*>(QStringLiteral("settingsProblems"))->text()));
    std::printf("write: %s\n", qPrintable(app::SavePageSettings(app::PageSettings())));
    std::printf("folder: %s\n", qPrintable(app::PictureFolder()));
    std::fflush(stdout);
    return 0;
}
const bool fifoRegistered = apptest::RegisterScenario("settings-fifo", SettingsFifo);

TEST_F(SettingsTest, AFifoInPlaceOfTheFileIsAnsweredAtOnce)
{
    const QString path = UseOwnConfig();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const apptest::ChildRun run = apptest::RunChild("settings-fifo", 60000);
    ASSERT_TRUE(run.finished) << "the child hung on the FIFO";
    EXPECT_EQ(run.exitCode, 0);
    const QString notRegular = QStringLiteral("the settings file \"%1\" is not a regular file").arg(path);
    EXPECT_TRUE(run.output.contains(QStringLiteral("loaded defaults: 1\n"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("problems: %1: the page setup's defaults are used.\n").arg(notRegular)))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("dialog: %1: the page setup's defaults are used.\n").arg(notRegular)))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("write: %1\n").arg(notRegular))) << run.output.toStdString();
}

// The next run starts where the last save went, in the formats last saved.
int RememberedAcrossRuns()
{
    QString proposed;
    app::Services services;
    services.dialogs.animation = [&](QWidget*, const QString& name, const app::AnimationAnswer&) { proposed = name; };
    app::SaveAnimation(services, nullptr, "rollograph-recipe 1\nSetting\n", QStringLiteral("figure"));
    std::printf("folder: %s\npicture: %s\nanimation: %s\n", qPrintable(app::PictureFolder()),
                qPrintable(app::LastFormat().suffix), qPrintable(proposed));
    std::fflush(stdout);
    return 0;
}
const bool rememberedRegistered = apptest::RegisterScenario("remembered-across-runs", RememberedAcrossRuns);

TEST_F(SettingsTest, TheFolderAndFormatsLastSavedAreRememberedIntoTheNextRun)
{
    UseOwnConfig();
    const QString saved = InFolder(QStringLiteral("last.svg"));
    EXPECT_TRUE(app::RememberPictureFolder(saved).isEmpty());
    EXPECT_TRUE(app::RememberPictureFormat(saved).isEmpty());
    EXPECT_TRUE(app::RememberAnimationFormat(InFolder(QStringLiteral("last.webm"))).isEmpty());
    const apptest::ChildRun run = apptest::RunChild("remembered-across-runs", 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.output.toStdString(),
              QStringLiteral("folder: %1\npicture: svg\nanimation: %2\n")
                  .arg(folder.path(), InFolder(QStringLiteral("figure.webm")))
                  .toStdString());
    app::RememberPictureFormat(QStringLiteral("rollograph.png"));
    app::RememberAnimationFormat(QStringLiteral("rollograph.gif"));
}

} // namespace

namespace {

// A picture saved while the settings file cannot be written: saved all the same, and the user
// told once in the run that its folder and format will not outlast it.
TEST_F(SettingsTest, ASaveWhoseFolderCannotBeRememberedSaysSoOnce)
{
    const QString path = UseOwnConfig();
    ASSERT_TRUE(QDir().mkpath(path));
    for (const char* name : { "first.png", "second.png" }) {
        answer = InFolder(QString::fromLatin1(name));
        Draw2D->SavePicture();
        EXPECT_TRUE(QFile::exists(answer));
    }
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].text.toStdString(),
              QStringLiteral("The file was saved, but its folder and format will be forgotten when the program ends: "
                             "the settings file \"%1\" is a folder.").arg(path).toStdString());
    // Held for the run all the same.
    EXPECT_EQ(app::PictureFolder(), folder.path());
}

} // namespace
