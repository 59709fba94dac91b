// Printing and plotting from the windows: the plotter formats in Save Picture…, the page setup
// remembered and carried into every vector save (the same bytes the core and the twin write for
// that page), Page Setup… saying what is wrong, printing to a PDF file at the saved PDF's page
// size, and Figure Statistics….
#include "app_test_support.h"

#include "app/figure_statistics.h"
#include "app/page_setup_dialog.h"
#include "app/page_settings.h"
#include "app/print_figure.h"
#include "core/figures/figure_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QPushButton>
#include <QStandardPaths>

#include <sstream>

namespace app = rollograph::app;
using rollograph::PageSetup;
using rollograph::Paper;
using rollograph::VectorFormat;

namespace {

const std::string kRecipe = "rollograph-recipe 1\nEditN=2\nSetting\nStart\n";

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Expected(VectorFormat format, const PageSetup& setup, const std::string& recipe = kRecipe)
{
    std::ostringstream out;
    const rollograph::ExportResult result = rollograph::ExportFigure(recipe, format, setup, out);
    EXPECT_TRUE(result) << result.why;
    return QByteArray::fromStdString(out.str());
}

// The page's size in points as pdfinfo reads it; empty when it cannot.
QSizeF PdfPageSize(const QString& pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), { pdf });
    if (!run.waitForFinished(20000)) return QSizeF();
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Page size:"))) continue;
        const QStringList words = line.mid(10).simplified().split(QLatin1Char(' '));
        if (words.size() >= 3) return QSizeF(words[0].toDouble(), words[2].toDouble());
    }
    return QSizeF();
}

// The box of the non-white pixels of the PDF's page drawn by pdftoppm at 50 pixels per inch.
QRect InkBox(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, prefix });
    if (!run.waitForFinished(20000)) return QRect();
    const QImage page = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.constScanLine(y)[x] < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// Every test starts from the default page, remembered.
class PlotTest : public apptest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        app::SavePageSettings(app::PageSettings());
    }
    void TearDown() override
    {
        app::SavePageSettings(app::PageSettings());
        DialogTest::TearDown();
    }
    static bool TasksEnd()
    {
        return QTest::qWaitFor([] {
            return Draw2D->findChildren<app::ReplayTask*>().isEmpty() && Control_Panel->findChildren<app::ReplayTask*>().isEmpty();
        }, 30000);
    }
};

PageSetup A4At180()
{
    PageSetup setup;
    setup.paper = Paper::A4;
    setup.figureWidthMm = 180;
    setup.penMm = 0.3;
    return setup;
}

} // namespace

// Save Picture… writes each vector format by its suffix, at the remembered page, with the bytes
// the core writes for that page; the G-code takes the profile named in the page setup.
TEST_F(PlotTest, SavesEveryVectorFormatAtTheRememberedPage)
{
    const QString profile = InFolder(QStringLiteral("plotter.profile"));
    WriteFile(profile, "feed = 800\npen_up = M5\n");
    app::PageSettings settings;
    settings.setup = A4At180();
    settings.setup.landscape = true;
    settings.setup.marginMm = 5;
    settings.setup.layers = rollograph::kAllLayers;
    settings.gcodeProfileFile = profile;
    app::SavePageSettings(settings);
    PageSetup withProfile = settings.setup;
    withProfile.gcode.feedMmPerMin = 800;
    withProfile.gcode.penUp = { "M5" };
    panel->EditN()->setText(QStringLiteral("2"));
    const std::string recipe = panel->RecipeText();
    ASSERT_FALSE(recipe.empty());

    const struct {
        const char* file;
        VectorFormat format;
    } rows[] = { { "f.svg", VectorFormat::Svg }, { "f.pdf", VectorFormat::Pdf },  { "f.hpgl", VectorFormat::Hpgl },
                 { "f.PLT", VectorFormat::Hpgl }, { "f.gcode", VectorFormat::Gcode }, { "f.nc", VectorFormat::Gcode },
                 { "f.thr", VectorFormat::ThetaRho } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        answer = InFolder(QString::fromLatin1(row.file));
        Draw2D->SavePicture();
        ASSERT_TRUE(SaveEnds());
        EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
        EXPECT_EQ(ReadFile(answer), Expected(row.format, row.format == VectorFormat::Gcode ? withProfile : settings.setup,
                                             recipe));
    }
    // The dialog offers the plotter formats by name.
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked[0].filter.contains(QStringLiteral("HP-GL plot (*.hpgl *.plt)")));
    EXPECT_TRUE(asked[0].filter.contains(QStringLiteral("G-code program (*.gcode *.nc)")));
    EXPECT_TRUE(asked[0].filter.contains(QStringLiteral("Theta-Rho pattern (*.thr)")));

    // A profile that cannot be used fails the G-code save naming its file; the other formats
    // do not need it.
    QFile::remove(profile);
    warned.clear();
    answer = InFolder(QStringLiteral("g.gcode"));
    Draw2D->SavePicture();
    ASSERT_TRUE(SaveEnds());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].text.contains(QStringLiteral("the G-code profile \"%1\" cannot be used: no such file").arg(profile)))
        << qPrintable(warned[0].text);
    EXPECT_FALSE(QFile::exists(answer));
    warned.clear();
    answer = InFolder(QStringLiteral("g.hpgl"));
    Draw2D->SavePicture();
    ASSERT_TRUE(SaveEnds());
    EXPECT_TRUE(warned.empty());
    EXPECT_TRUE(QFile::exists(answer));
}

// The settings come back as they were saved; a stored page that cannot be laid out (a settings
// file edited by hand) gives the default page.
TEST_F(PlotTest, PageSettingsRoundTripAndRefuseAnImpossiblePage)
{
    app::PageSettings settings;
    settings.setup = A4At180();
    settings.setup.paper = Paper::Custom;
    settings.setup.paperWidthMm = 250;
    settings.setup.paperHeightMm = 190.5;
    settings.setup.layers = rollograph::LayerBit(rollograph::PictureLayer::Course);
    settings.setup.toleranceMm = 0;
    settings.setup.speedMmPerS = 12.5;
    settings.gcodeProfileFile = QStringLiteral("/tmp/my plotter.txt");
    app::SavePageSettings(settings);
    const app::PageSettings loaded = app::LoadPageSettings();
    EXPECT_TRUE(loaded.setup == settings.setup);
    EXPECT_EQ(loaded.gcodeProfileFile, settings.gcodeProfileFile);

    // A figure taller than the paper's 190.5 mm: the figure's own page, the rest kept.
    settings.setup.figureWidthMm = 240;
    app::SavePageSettings(settings);
    QString problems;
    PageSetup fallback = settings.setup;
    fallback.paper = Paper::Figure;
    EXPECT_TRUE(app::LoadPageSettings(&problems).setup == fallback);
    EXPECT_TRUE(problems.contains(QStringLiteral("paper=custom (the figure, 240 x 240 mm, does not fit"))) << problems.toStdString();
}

// The dialog says what is wrong as the fields change, keeps OK off meanwhile, and remembers what
// OK accepts.
TEST_F(PlotTest, PageSetupSaysWhatIsWrongAndRemembersWhatIsAccepted)
{
    bool accepted = false;
    app::ShowPageSetup(services, Draw2D, [&] { accepted = true; });
    auto* dialog = Draw2D->findChild<app::PageSetupDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    const auto summary = [&] { return dialog->findChild<QLabel*>(QStringLiteral("summary"))->text(); };
    auto fields = dialog->findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(fields.size(), 7);
    QDoubleSpinBox* figureWidth = fields[2];
    QDoubleSpinBox* margin = fields[3];
    dialog->findChild<QComboBox*>()->setCurrentIndex(2);  // A4
    figureWidth->setValue(180);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(summary(), QStringLiteral("A4 portrait, figure 180 x 180 mm"));

    const struct {
        double width, margin;
        const char* says;
    } rows[] = {
        { 0.5, 0, "The figure's width must be from 1 to 5000 mm." },
        { 180, 20, "The figure, 180 x 180 mm, does not fit on A4 (210 x 297 mm) inside margins of 20 mm." },
        { 180, -1, "The margin must be from 0 to 1000 mm." },
    };
    for (const auto& row : rows) {
        figureWidth->setValue(row.width);
        margin->setValue(row.margin);
        EXPECT_EQ(summary(), QString::fromLatin1(row.says));
        EXPECT_FALSE(ok->isEnabled());
    }
    margin->setValue(10);
    dialog->findChildren<QCheckBox*>()[0]->setChecked(true);  // landscape
    EXPECT_EQ(summary(), QStringLiteral("A4 landscape, figure 180 x 180 mm"));
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_TRUE(accepted);
    PageSetup expected = A4At180();
    expected.marginMm = 10;
    expected.landscape = true;
    EXPECT_TRUE(app::LoadPageSettings().setup == expected);
}

// Printing to a PDF file through the print dialog gives the saved PDF's page size, for a preset,
// a landscape page and the figure's own.
TEST_F(PlotTest, PrintingToAPdfFileGivesTheSavedPdfsPageSize)
{
    for (const char* program : { "pdfinfo", "pdftoppm" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) GTEST_SKIP() << "no " << program;
    PageSetup landscape = A4At180();
    landscape.paper = Paper::Letter;
    landscape.landscape = true;
    PageSetup figure;
    figure.figureWidthMm = 100;
    figure.marginMm = 7.5;
    // Within a point of A4, which Qt's page takes it for.
    PageSetup nearA4 = A4At180();
    nearA4.paper = Paper::Custom;
    nearA4.paperWidthMm = 209.7;
    nearA4.paperHeightMm = 296.7;
    const struct {
        const char* name;
        PageSetup setup;
        double points;  // how far the printed page may be from the saved one
    } rows[] = { { "A4", A4At180(), 0.5 }, { "Letter landscape", landscape, 0.5 }, { "figure", figure, 0.5 },
                 { "near A4", nearA4, 1.0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString printed = InFolder(QStringLiteral("printed.pdf")), saved = InFolder(QStringLiteral("saved.pdf"));
        QFile::remove(printed);
        services.dialogs.print = [&](QWidget* parent, QPrinter& printer, std::function<void(bool)> reply) {
            EXPECT_EQ(parent, Draw2D);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            reply(true);
        };
        app::PageSettings settings;
        settings.setup = row.setup;
        app::PrintFigure(services, Draw2D, kRecipe, settings, false);
        ASSERT_TRUE(TasksEnd());
        ASSERT_TRUE(QFile::exists(printed));
        WriteFile(saved, Expected(VectorFormat::Pdf, row.setup));
        // Qt's PDF engine gives the page in whole points: the same paper within half a point.
        const QSizeF printedSize = PdfPageSize(printed), savedSize = PdfPageSize(saved);
        ASSERT_FALSE(savedSize.isEmpty());
        EXPECT_NEAR(printedSize.width(), savedSize.width(), row.points);
        EXPECT_NEAR(printedSize.height(), savedSize.height(), row.points);
        // Nothing was chosen in the dialog: the page setup stays as it was.
        EXPECT_EQ(app::LoadPageSettings(), app::PageSettings());
        // 1:1: the ink lies where the saved PDF's lies, each edge to a pixel at 50 per inch
        // (half a millimetre: the renderers' edges of a stroke differ by less).
        const QRect printedInk = InkBox(printed), savedInk = InkBox(saved);
        ASSERT_FALSE(savedInk.isEmpty());
        for (const auto edge : { &QRect::left, &QRect::top, &QRect::right, &QRect::bottom })
            EXPECT_LE(std::abs((printedInk.*edge)() - (savedInk.*edge)()), 1);
        EXPECT_TRUE(warned.empty());
    }
    // No recipe: nothing to print, said at once; a printer that cannot start, said once the
    // figure is drawn.
    app::PrintFigure(services, panel, "", app::PageSettings(), false);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].parent, panel);
    EXPECT_EQ(warned[0].title, QStringLiteral("Print"));
    services.dialogs.print = [&](QWidget*, QPrinter& printer, std::function<void(bool)> reply) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(InFolder(QStringLiteral("missing/printed.pdf")));
        reply(true);
    };
    app::PrintFigure(services, panel, kRecipe, app::PageSettings(), false);
    ASSERT_TRUE(TasksEnd());
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_EQ(warned[1].parent, panel);
    EXPECT_EQ(warned[1].text, QStringLiteral("Could not print the figure: the printer could not start printing."));
}

// A paper or orientation chosen in the print dialog is what the figure is laid out on, and
// becomes the page setup; a paper that cannot hold the figure is refused, the page setup kept.
TEST_F(PlotTest, ThePaperChosenInThePrintDialogIsThePageSetup)
{
    for (const char* program : { "pdfinfo", "pdftoppm" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) GTEST_SKIP() << "no " << program;
    const struct {
        const char* name;
        std::function<void(QPrinter&)> choose;
        QSizeF points;  // the printed page; empty: refused
        Paper paper;
        bool landscape;
    } rows[] = {
        { "landscape", [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); }, QSizeF(842, 595), Paper::A4,
          true },
        { "A3", [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A3)); }, QSizeF(842, 1191), Paper::A3, false },
        { "a paper of its own", [](QPrinter& p) { p.setPageSize(QPageSize(QSizeF(250, 200), QPageSize::Millimeter)); },
          QSizeF(709, 567), Paper::Custom, false },
        { "A5, too small", [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A5)); }, QSizeF(), Paper::A4, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warned.clear();
        app::PageSettings settings;
        settings.setup = A4At180();
        app::SavePageSettings(settings);
        const QString printed = InFolder(QStringLiteral("printed.pdf"));
        QFile::remove(printed);
        services.dialogs.print = [&](QWidget*, QPrinter& printer, std::function<void(bool)> reply) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            row.choose(printer);
            reply(true);
        };
        app::PrintFigure(services, Draw2D, kRecipe, settings, false);
        ASSERT_TRUE(TasksEnd());
        const PageSetup now = app::LoadPageSettings().setup;
        EXPECT_EQ(now.paper, row.paper);
        EXPECT_EQ(now.landscape, row.landscape);
        if (row.points.isEmpty()) {
            EXPECT_FALSE(QFile::exists(printed));
            ASSERT_EQ(warned.size(), 1u);
            EXPECT_TRUE(warned[0].text.startsWith(
                QStringLiteral("Could not print the figure: the figure, 180 x 180 mm, does not fit")))
                << warned[0].text.toStdString();
            continue;
        }
        EXPECT_TRUE(warned.empty());
        const QSizeF size = PdfPageSize(printed);
        EXPECT_NEAR(size.width(), row.points.width(), 1);
        EXPECT_NEAR(size.height(), row.points.height(), 1);
        // The figure's ink lies inside the page, where the PDF saved with the page setup now
        // remembered has it (at 50 pixels per inch, a pixel is half a millimetre).
        const QRect ink = InkBox(printed);
        const QSize page(qRound(size.width() * 50 / 72), qRound(size.height() * 50 / 72));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.left(), 0);
        EXPECT_GT(ink.top(), 0);
        EXPECT_LT(ink.right(), page.width() - 1);
        EXPECT_LT(ink.bottom(), page.height() - 1);
        const QString saved = InFolder(QStringLiteral("saved.pdf"));
        WriteFile(saved, Expected(VectorFormat::Pdf, now));
        const QRect savedInk = InkBox(saved);
        for (const auto edge : { &QRect::left, &QRect::top, &QRect::right, &QRect::bottom })
            EXPECT_LE(std::abs((ink.*edge)() - (savedInk.*edge)()), 1);
    }
}

// The preview has no page setup of its own; its orientation turns the program's page setup.
TEST_F(PlotTest, ThePreviewTurnsThePageSetupAndHasNoSecondOne)
{
    app::PageSettings settings;
    settings.setup = A4At180();
    app::SavePageSettings(settings);
    app::PrintFigure(services, Draw2D, kRecipe, settings, true);
    QPrintPreviewDialog* preview = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (preview = Draw2D->findChild<QPrintPreviewDialog*>()) != nullptr; }, 30000));
    QAction* landscape = nullptr;
    for (QToolBar* bar : preview->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            EXPECT_NE(action->text().remove(QLatin1Char('&')).toLower(), QStringLiteral("page setup"));
            if (action->text() == QStringLiteral("Landscape")) landscape = action;
        }
    }
    ASSERT_TRUE(landscape);
    landscape->trigger();
    QPrintPreviewWidget* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(pages);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app::LoadPageSettings().setup.landscape; }, 10000));
    EXPECT_EQ(pages->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(pages->pageCount(), 1);
    EXPECT_EQ(app::LoadPageSettings().setup.paper, Paper::A4);
    EXPECT_TRUE(warned.empty());
    delete preview;
}

// The statistics come in words over the window that asked, as the core measures them.
TEST_F(PlotTest, FigureStatisticsShowTheCoresWords)
{
    app::PageSettings settings;
    settings.setup = A4At180();
    app::ShowFigureStatistics(services, Draw2D, kRecipe, settings);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        box = Draw2D->findChild<QMessageBox*>(app::FigureStatisticsTitle());
        return box != nullptr;
    }, 30000));
    std::string why;
    const auto stats = rollograph::MeasureFigure(kRecipe, settings.setup, why);
    ASSERT_TRUE(stats) << why;
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("The trace on A4 portrait, figure 180 x 180 mm:\n\n") +
                               QString::fromStdString(rollograph::StatisticsText(*stats)).trimmed());
    delete box;

    // A recipe that cannot run is warned of, naming its word.
    app::ShowFigureStatistics(services, panel, "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@99:Setting\n",
                              settings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warned.empty(); }, 30000));
    EXPECT_EQ(warned[0].title, app::FigureStatisticsTitle());
    EXPECT_TRUE(warned[0].text.startsWith(QStringLiteral("Could not measure the figure: line 5: frame 99 never comes")))
        << warned[0].text.toStdString();
}

// Ctrl+P prints from either window, the print dialog over the window it came from.
TEST_F(PlotTest, CtrlPPrintsFromEitherWindow)
{
    std::vector<QWidget*> over;
    services.dialogs.print = [&](QWidget* parent, QPrinter&, std::function<void(bool)> reply) {
        over.push_back(parent);
        reply(false);
    };
    panel->Button2()->click();
    for (QWidget* window : { static_cast<QWidget*>(Draw2D), static_cast<QWidget*>(panel) }) {
        Activate(window);
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return over.size() == (window == panel ? 2u : 1u); }, 30000));
        EXPECT_EQ(over.back(), window);
    }
    EXPECT_TRUE(warned.empty());
    EXPECT_TRUE(apptest::Reports().empty());
}

// The save dialog says what page the vector formats are drawn on and opens Page Setup… over
// itself; the note follows what the page setup accepts.
TEST_F(PlotTest, TheSaveDialogOffersPageSetup)
{
    services.dialogs.saveFile = nullptr;
    Draw2D->SavePicture();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = Draw2D->findChild<QFileDialog*>()) != nullptr; }, 5000));
    QPushButton* pageSetup = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Page Set&up\u2026")) pageSetup = button;
    ASSERT_NE(pageSetup, nullptr);
    const auto note = [&] {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("SVG, PDF"))) return label->text();
        return QString();
    };
    EXPECT_EQ(note(), QStringLiteral("SVG, PDF, HP-GL, G-code and Theta-Rho: page 132.29 x 132.29 mm, "
                                     "figure 132.29 x 132.29 mm"));
    pageSetup->click();
    auto* setup = dialog->findChild<app::PageSetupDialog*>();
    ASSERT_NE(setup, nullptr);
    dialog->findChild<app::PageSetupDialog*>()->findChild<QComboBox*>()->setCurrentIndex(2);  // A4
    setup->findChildren<QDoubleSpinBox*>()[2]->setValue(180);
    setup->accept();
    EXPECT_EQ(note(), QStringLiteral("SVG, PDF, HP-GL, G-code and Theta-Rho: A4 portrait, figure 180 x 180 mm"));
    dialog->reject();
}

// OK reads the named G-code profile off the UI thread: a file that cannot be used is said in the
// dialog, which stays open and remembers nothing; a good one is remembered by name.
TEST_F(PlotTest, PageSetupChecksTheGcodeProfileBeforeRememberingIt)
{
    const QString good = InFolder(QStringLiteral("good.profile"));
    WriteFile(good, "feed = 900\n");
    app::PageSetupDialog dialog(services);
    auto* profile = dialog.findChild<QLineEdit*>();
    ASSERT_NE(profile, nullptr);
    auto* summary = dialog.findChild<QLabel*>(QStringLiteral("summary"));
    ASSERT_NE(summary, nullptr);
    const struct {
        QString file;
        QString says;  // empty: accepted
    } rows[] = {
        { folder.path(), QStringLiteral("The G-code profile \"%1\" cannot be used: it is a folder.").arg(folder.path()) },
        { InFolder(QStringLiteral("none")), QStringLiteral("cannot be used: no such file or directory.") },
        { good, QString() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        bool finished = false;
        QObject::connect(&dialog, &QDialog::accepted, &dialog, [&] { finished = true; });
        profile->setText(row.file);
        dialog.accept();
        if (row.says.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
            EXPECT_EQ(app::LoadPageSettings().gcodeProfileFile, good);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return summary->text().endsWith(row.says); }, 10000))
                << summary->text().toStdString();
            EXPECT_TRUE(app::LoadPageSettings() == app::PageSettings());
        }
        QObject::disconnect(&dialog, &QDialog::accepted, nullptr, nullptr);
    }
}

// Page Setup by keyboard and at a glance: no layer ticked is a fault said under the fields, OK
// off; a fault that wraps grows the dialog without the fields running into it; Enter after
// Browse… is OK's, Escape cancels; the paper list writes sizes as the messages do.
TEST_F(PlotTest, PageSetupRefusesNoLayerGrowsWithItsFaultAndTakesEnterAsOk)
{
    const auto open = [this] {
        app::ShowPageSetup(services, Draw2D);
        auto* dialog = Draw2D->findChild<app::PageSetupDialog*>();
        EXPECT_TRUE(dialog && QTest::qWaitForWindowActive(dialog));
        return dialog;
    };
    app::PageSetupDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    auto* summary = dialog->findChild<QLabel*>(QStringLiteral("summary"));
    auto* paper = dialog->findChild<QComboBox*>();
    EXPECT_EQ(paper->itemText(2), QStringLiteral("A4 (210 x 297 mm)"));
    for (int i = 0; i < paper->count(); ++i) EXPECT_FALSE(paper->itemText(i).contains(QChar(0x00d7)));

    const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 7);  // landscape, each format's own, five layers
    boxes[1]->setChecked(false);
    for (int i = 2; i < 7; ++i) boxes[i]->setChecked(false);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(summary->text(), QStringLiteral("No layer is ticked: tick one at least, or each format's own."));
    boxes[3]->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());

    // A long fault wraps onto several lines: the dialog grows, nothing overlaps.
    const int before = dialog->height();
    auto* profile = dialog->findChild<QLineEdit*>();
    profile->setText(InFolder(QStringLiteral("a-profile-with-a-long-name-that-is-not-there-at-all-so-that-the-"
                                             "message-naming-it-wraps-onto-more-than-one-line.txt")));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->text().endsWith(QStringLiteral("no such file or directory.")); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_GT(summary->heightForWidth(summary->width()), summary->fontMetrics().height() * 3 / 2) << "no wrap";
    EXPECT_GT(dialog->height(), before);
    EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
    const QRect layers = dialog->findChild<QGroupBox*>()->geometry();
    EXPECT_LE(layers.bottom(), summary->geometry().top());
    EXPECT_LE(profile->geometry().bottom(), summary->geometry().top());
    EXPECT_LE(summary->geometry().bottom(), dialog->findChild<QDialogButtonBox*>()->geometry().top());
    profile->clear();

    // Browse…, its dialog cancelled, then Enter: OK, not Browse… again.
    QPushButton* browse = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Browse\u2026")) browse = button;
    ASSERT_NE(browse, nullptr);
    QTest::mouseClick(browse, Qt::LeftButton);
    QFileDialog* chooser = dialog->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    QTest::keyClick(chooser, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChild<QFileDialog*>() == nullptr; }, 5000));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(QApplication::focusWidget(), browse);
    const QPointer<app::PageSetupDialog> alive(dialog);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog->findChild<QFileDialog*>(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000));
    EXPECT_EQ(app::LoadPageSettings().setup.layers, std::optional<rollograph::LayerSet>(rollograph::LayerSet(2)));

    // Escape cancels, remembering nothing.
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    const QPointer<app::PageSetupDialog> cancelled(dialog);
    dialog->findChildren<QCheckBox*>()[1]->setChecked(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelled; }, 5000));
    EXPECT_EQ(app::LoadPageSettings().setup.layers, std::optional<rollograph::LayerSet>(rollograph::LayerSet(2)));
}
