// The sheet being edited, through the services' test answers: saving and opening again, the
// title and the modified mark through edits, undo and saves, the save-changes question, hostile
// files refused with nothing changed, the recent files, and the copy kept for recovery.

#include "app_test_support.h"

#include "app/error_report.h"
#include "app/sheet_document.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_formats.h"
#include "core/sheet/sheet_png.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <sys/stat.h>

#include <deque>
#include <fstream>

namespace {

using rollograph::Sheet;
using rollograph::SheetItem;
using rollograph::app::SaveChanges;
using rollograph::app::SheetDocument;

// Items made here differ only in name and x position. The recipe is the same three lines each
// time, and everything else keeps the defaults of SheetItem.
SheetItem Item(const char* name, double x)
{
    SheetItem item;
    item.name = name;
    item.recipe = "rollograph-recipe 1\nSetting\nStart\n";
    item.xMm = x;
    return item;
}

// Takes the sheet by value and adds to that copy, so the document's own sheet stays as it was
// until Edit accepts the result. The refused edit test relies on this.
Sheet With(Sheet sheet, SheetItem item)
{
    sheet.items.push_back(std::move(item));
    return sheet;
}

// A document over a folder of its own, its questions answered from queues the test fills, its
// warnings collected.
class SheetDocumentTest : public ::testing::Test {
protected:
    // The handlers write to and read from the fixture's members through `this`, so a document must
    // not outlive the fixture. `warn` is set after CollectReports so that this handler is the one
    // in force.
    SheetDocumentTest()
    {
        apptest::CollectReports(services);
        services.dialogs.warn = [this](QWidget*, const QString&, const QString& text) { warnings.push_back(text); };
        // Answers before it returns, so a test needs no event loop for the dialog itself. Saving
        // and opening draw from the one queue `files`, so a test must push its names in the order
        // the dialogs will ask for them.
        services.dialogs.saveFile = [this](QWidget*, const QString&, const QString&, const QString& filter,
                                           const rollograph::app::SaveAnswer& answer) {
            filters.push_back(filter);
            answer(Next(files));
        };
        services.dialogs.openFile = [this](QWidget*, const QString&, const QString& filter,
                                           const rollograph::app::SaveAnswer& answer) {
            filters.push_back(filter);
            answer(Next(files));
        };
    }

    // Each document made in a test shares the same services and the same kept copy path. A second
    // one therefore stands for the program started again: it finds the recent files and any kept
    // copy the first one left.
    std::unique_ptr<SheetDocument> MakeDocument()
    {
        auto document = std::make_unique<SheetDocument>(services, Kept());
        document->askSaveChanges = [this](QWidget*, const QString& name, const std::function<void(SaveChanges)>& answer) {
            asked.push_back(name);
            // A question the test did not expect fails here and returns without an answer, instead
            // of taking the front of an empty queue, which is undefined.
            ASSERT_FALSE(choices.empty());
            const SaveChanges choice = choices.front();
            choices.pop_front();
            answer(choice);
        };
        return document;
    }

    // Uses up one answer per call. With nothing queued it gives a null string, which the document
    // takes as a cancelled dialog.
    static QString Next(std::deque<QString>& queue)
    {
        if (queue.empty()) return QString();
        QString next = queue.front();
        queue.pop_front();
        return next;
    }

    QString File(const QString& name) const { return dir.filePath(name); }
    // The `data` folder is not made by the fixture. The crash test expects the document to write
    // there all the same, while the broken copy test has to make the folder itself.
    QString Kept() const { return dir.filePath(QStringLiteral("data/sheet-kept.rgsheet")); }

    // Runs the event loop until the document is no longer busy, for at most 20 seconds. On a
    // timeout the macro returns from this function only, so the test body goes on to its own
    // checks.
    static void Settle(SheetDocument& document) { QTRY_VERIFY_WITH_TIMEOUT(!document.Busy(), 20000); }

    // Saves `document` as `name` through Save As, and waits.
    void SaveAs(SheetDocument& document, const QString& name)
    {
        // Queued before the call, because the dialog's answer is taken from the queue while SaveAs
        // runs.
        files.push_back(File(name));
        document.SaveAs(nullptr);
        Settle(document);
    }

    // A new folder for each test, removed with the fixture, so files saved by one test cannot be
    // met by another.
    QTemporaryDir dir;
    rollograph::app::Services services;
    std::vector<QString> warnings, filters, asked;
    std::deque<QString> files;
    std::deque<SaveChanges> choices;
};

TEST_F(SheetDocumentTest, SavedSheetOpensEqual)
{
    auto document = MakeDocument();
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
    // Edits hand over a whole sheet, so the page is changed on a copy that already holds the item,
    // and the file must carry both.
    Sheet page = document->sheet();
    page.page.landscape = true;
    ASSERT_TRUE(document->Edit("Page Setup", page));
    SaveAs(*document, QStringLiteral("drawing"));  // the suffix is added
    EXPECT_TRUE(warnings.empty());
    const QString saved = File(QStringLiteral("drawing.rgsheet"));
    EXPECT_EQ(document->Path(), saved);
    EXPECT_EQ(filters.back(), QStringLiteral("Rollograph sheet (*.rgsheet)"));
    ASSERT_TRUE(QFileInfo(saved).isFile());

    auto again = MakeDocument();
    again->OpenPath(nullptr, saved);
    Settle(*again);
    EXPECT_EQ(again->sheet(), document->sheet());
    EXPECT_EQ(again->Path(), saved);
    EXPECT_FALSE(again->Modified());
    EXPECT_FALSE(again->CanUndo());
    // `value(0)` gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(again->RecentFiles().value(0), saved);
}

TEST_F(SheetDocumentTest, APictureOfASheetOpensUntitled)
{
    const Sheet drawn = With(Sheet { }, Item("pictured", 60));
    const QString png = File(QStringLiteral("sheet.png"));
    {
        // One null figure for the single item: the picture shows no drawing for it, which does not
        // matter here, as only the sheet carried in the file is compared. The block's end closes
        // the stream, so the whole picture is on disk before it is opened.
        const std::vector<std::shared_ptr<const rollograph::ItemFigure>> figures(drawn.items.size());
        std::ofstream out(QFile::encodeName(png).toStdString(), std::ios::binary);
        rollograph::WriteSheetPng(out, drawn, figures, rollograph::kMinSheetDpi);
        ASSERT_TRUE(out.good());
    }
    auto document = MakeDocument();
    files.push_back(png);
    document->Open(nullptr);
    Settle(*document);
    ASSERT_TRUE(warnings.empty()) << warnings[0].toStdString();
    EXPECT_TRUE(filters.back().contains(QStringLiteral("*.png")));
    EXPECT_EQ(document->sheet(), drawn);
    // Saving must not write the sheet's text over the picture.
    EXPECT_TRUE(document->Path().isEmpty());
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->RecentFiles().value(0), png);
}

TEST_F(SheetDocumentTest, TitleAndModifiedMarkFollowEditsUndoAndSaves)
{
    auto document = MakeDocument();
    QSignalSpy titles(document.get(), &SheetDocument::TitleChanged);
    QSignalSpy changes(document.get(), &SheetDocument::Changed);
    EXPECT_EQ(document->DisplayName(), QStringLiteral("Untitled"));
    EXPECT_FALSE(document->Modified());

    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(document->UndoName(), QStringLiteral("Add Item"));
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(changes.count(), 1);

    document->Undo();
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->RedoName(), QStringLiteral("Add Item"));
    EXPECT_EQ(titles.count(), 2);
    document->Redo();
    EXPECT_TRUE(document->Modified());

    SaveAs(*document, QStringLiteral("title.rgsheet"));
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->DisplayName(), QStringLiteral("title.rgsheet"));
    // The four are the first edit, the undo, the redo and the save, each of which turned the
    // modified mark over. The first three also changed the sheet, hence three for Changed.
    EXPECT_EQ(titles.count(), 4);
    EXPECT_EQ(changes.count(), 3);  // a save changes the title, not the sheet

    // Undone past the save, then a new edit: the saved sheet is out of reach.
    document->Undo();
    EXPECT_TRUE(document->Modified());
    // The saved sheet held "one". The undo went back to the empty sheet, and this edit replaces
    // the redo step that led to "one". Undoing "two" gives the empty sheet again, which is not
    // what the file holds, so the mark must stay.
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("two", 80))));
    document->Undo();
    EXPECT_TRUE(document->Modified());

    // An edit that changes nothing makes no step.
    const qsizetype steps = changes.count();
    // True means the edit was not refused, even though there was nothing to do. No signal is sent
    // and no undo step takes the name.
    EXPECT_TRUE(document->Edit("Nothing", document->sheet()));
    EXPECT_EQ(changes.count(), steps);
    EXPECT_NE(document->UndoName(), QStringLiteral("Nothing"));
}

TEST_F(SheetDocumentTest, RefusedEditChangesNothing)
{
    auto document = MakeDocument();
    QSignalSpy changes(document.get(), &SheetDocument::Changed);
    SheetItem wide = Item("wide pen", 50);
    // Apart from its name and this pen, the item is the same as one other tests add without
    // trouble, so the refusal rests on the 30 mm width alone.
    wide.pen.widthMm = 30;
    EXPECT_FALSE(document->Edit("Pen", With(document->sheet(), wide)));
    EXPECT_TRUE(document->sheet().items.empty());
    EXPECT_FALSE(document->Modified());
    EXPECT_FALSE(document->CanUndo());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SheetDocumentTest, HostileFilesAreRefusedNamingThemAndChangeNothing)
{
    const QString fifo = File(QStringLiteral("pipe.rgsheet"));
    // Opening a FIFO to read normally blocks until something opens it to write, and nothing here
    // does. A document that simply opened the path would wait on it instead of warning.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = File(QStringLiteral("folder.rgsheet"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString huge = File(QStringLiteral("huge.rgsheet"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("rollograph-sheet 1\n") > 0);
        ASSERT_TRUE(file.resize(static_cast<qint64>(rollograph::kMaxSheetFileBytes) + 1));
    }
    // The quote in the name checks that the warning shows the path as QuotedPath writes it, not
    // just put between quotes.
    const QString garbled = File(QStringLiteral("garbled\"name.rgsheet"));
    {
        QFile file(garbled);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("rollograph-sheet 1\npage A4 sideways margin 10\n") > 0);
    }
    const QString missing = File(QStringLiteral("missing.rgsheet"));

    auto document = MakeDocument();
    // Saved and then edited, so the document has a path, a modified mark and an undo step. A
    // failed open could spoil each of these, and the loop checks them all.
    SaveAs(*document, QStringLiteral("good.rgsheet"));
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("kept", 40))));
    const Sheet before = document->sheet();
    const struct {
        QString path;
        const char* fault;
    } rows[] = {
        { fifo, "FIFO" },
        { folder, "folder" },
        { huge, "larger" },
        { garbled, "line 2" },
        { missing, "no such file" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        warnings.clear();
        // The document stays modified through every refusal, so each row is asked again and needs
        // an answer of its own. Even after Discard the edits must survive, because the file that
        // was to replace them could not be read.
        choices.push_back(SaveChanges::Discard);
        document->OpenPath(nullptr, row.path);
        Settle(*document);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].contains(rollograph::app::QuotedPath(row.path))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QLatin1String(row.fault))) << warnings[0].toStdString();
        EXPECT_EQ(document->sheet(), before);
        EXPECT_TRUE(document->Modified());
        EXPECT_EQ(document->Path(), File(QStringLiteral("good.rgsheet")));
        EXPECT_TRUE(document->CanUndo());
    }
}

TEST_F(SheetDocumentTest, SaveChangesQuestionGuardsNewOpenAndClose)
{
    auto document = MakeDocument();
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
    const Sheet edited = document->sheet();

    choices.push_back(SaveChanges::Cancel);
    document->New(nullptr);
    EXPECT_EQ(asked, std::vector<QString> { QStringLiteral("Untitled") });
    EXPECT_EQ(document->sheet(), edited);

    // Starts as true so that the false below can only come from the callback. `mayClose` further
    // down starts as false for the same reason.
    bool closing = true;
    choices.push_back(SaveChanges::Cancel);
    document->MayClose(nullptr, [&](bool may) { closing = may; });
    EXPECT_FALSE(closing);

    // Save, but the file dialog is cancelled: nothing is replaced.
    choices.push_back(SaveChanges::Save);
    // An untitled sheet has to ask for a file name before it can be saved. The null name cancels
    // that dialog, and with it the whole New, so the edits stay.
    files.push_back(QString());
    document->New(nullptr);
    EXPECT_EQ(document->sheet(), edited);

    // Save to a file, then the new sheet.
    choices.push_back(SaveChanges::Save);
    files.push_back(File(QStringLiteral("first.rgsheet")));
    document->New(nullptr);
    Settle(*document);
    // New goes on only after the save it waited for: once settled, the file exists and the
    // document is empty and untitled.
    EXPECT_TRUE(document->sheet().items.empty());
    EXPECT_TRUE(document->Path().isEmpty());
    EXPECT_FALSE(document->Modified());
    EXPECT_TRUE(QFileInfo(File(QStringLiteral("first.rgsheet"))).isFile());

    // Unmodified: no question.
    asked.clear();
    bool mayClose = false;
    document->MayClose(nullptr, [&](bool may) { mayClose = may; });
    EXPECT_TRUE(mayClose);
    EXPECT_TRUE(asked.empty());

    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("two", 60))));
    choices.push_back(SaveChanges::Discard);
    files.push_back(File(QStringLiteral("first.rgsheet")));
    document->Open(nullptr);
    Settle(*document);
    // The file was written by the Save answer above, so it holds the sheet with "one". The
    // discarded "two" must not show up in it.
    EXPECT_EQ(document->sheet(), edited);
    EXPECT_EQ(document->DisplayName(), QStringLiteral("first.rgsheet"));
}

// The standard question: a box opened over the window, its text plain, Escape its Cancel.
TEST_F(SheetDocumentTest, StandardSaveChangesBoxAnswers)
{
    QWidget window;
    window.show();
    auto document = MakeDocument();
    // With no handler set, the document puts up its own message box over the window it is given.
    document->askSaveChanges = nullptr;
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("<b>one</b>", 50))));
    // Looks the box up anew each time, since it goes away once answered and a pointer kept from
    // before would dangle.
    const auto box = [&window] { return window.findChild<QMessageBox*>(); };

    document->New(&window);
    // New returns while the box is still open, and the answer comes later through the event loop,
    // so the test waits for the box to show and then to go.
    QTRY_VERIFY(box() && box()->isVisible());
    EXPECT_EQ(box()->text(), QStringLiteral("Save changes to the sheet \"Untitled\"?"));
    EXPECT_EQ(box()->textFormat(), Qt::PlainText);
    QTest::keyClick(box(), Qt::Key_Escape);
    QTRY_VERIFY(!box());
    EXPECT_EQ(document->sheet().items.size(), 1u);

    document->New(&window);
    QTRY_VERIFY(box() && box()->isVisible());
    box()->button(QMessageBox::Discard)->click();
    QTRY_VERIFY(!box());
    EXPECT_TRUE(document->sheet().items.empty());
    EXPECT_FALSE(document->Modified());
}

// The read's end comes back through the event loop: until then the document is busy, and the
// other File commands are refused naming the file, changing nothing.
TEST_F(SheetDocumentTest, FileCommandsWaitForAReadUnderWay)
{
    auto document = MakeDocument();
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
    SaveAs(*document, QStringLiteral("busy.rgsheet"));
    document->OpenPath(nullptr, File(QStringLiteral("busy.rgsheet")));
    // No events run between OpenPath and the two commands below, so the document is still busy
    // however quickly the file was read. New and Save are each refused with one warning.
    ASSERT_TRUE(document->Busy());
    document->New(nullptr);
    document->Save(nullptr);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], QStringLiteral("\"busy.rgsheet\" is still being opened. Try again once it is done."));
    Settle(*document);
    EXPECT_EQ(document->sheet().items.size(), 1u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(SheetDocumentTest, FailedSaveKeepsTheSheetUnsaved)
{
    auto document = MakeDocument();
    ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
    // The subfolder does not exist, so the file cannot be created. The document takes on a path
    // only when the save succeeds, so it stays untitled and modified.
    SaveAs(*document, QStringLiteral("no-such-folder/sheet.rgsheet"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Could not save \""))) << warnings[0].toStdString();
    EXPECT_TRUE(document->Modified());
    EXPECT_TRUE(document->Path().isEmpty());
}

TEST_F(SheetDocumentTest, RecentFilesMostRecentFirstWithoutRepeats)
{
    auto document = MakeDocument();
    for (int i = 0; i < 10; ++i) SaveAs(*document, QStringLiteral("r%1.rgsheet").arg(i));
    SaveAs(*document, QStringLiteral("r5.rgsheet"));
    QStringList expected { File(QStringLiteral("r5.rgsheet")) };
    // Gives r5, r9, r8, r7, r6, r4 and so on until the list is full. Only ten files were saved, so
    // this names real ones only while kMaxRecentSheets is at most 10.
    for (int i = 9; expected.size() < rollograph::app::kMaxRecentSheets; --i)
        if (i != 5) expected.append(File(QStringLiteral("r%1.rgsheet").arg(i)));
    EXPECT_EQ(document->RecentFiles(), expected);
    // Kept in the settings: the next document starts with them.
    EXPECT_EQ(MakeDocument()->RecentFiles(), expected);

    // A recent file gone is dropped when opened.
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("r9.rgsheet"))));
    document->OpenPath(nullptr, File(QStringLiteral("r9.rgsheet")));
    Settle(*document);
    EXPECT_FALSE(document->RecentFiles().contains(File(QStringLiteral("r9.rgsheet"))));
    // One fewer than the limit: an older file pushed off the list earlier does not come back to
    // fill the gap.
    EXPECT_EQ(document->RecentFiles().size(), rollograph::app::kMaxRecentSheets - 1);
}

TEST_F(SheetDocumentTest, UnsavedEditsAreKeptAndTakenUpAfterACrash)
{
    Sheet edited;
    {
        auto document = MakeDocument();
        ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("one", 50))));
        ASSERT_TRUE(document->Edit("Add Item", With(document->sheet(), Item("two", 70))));
        edited = document->sheet();
        // Has the kept copy written now, so that the block can end without waiting for it. The
        // check after the block shows that destroying the document leaves the copy in place.
        document->FlushKept();
        ASSERT_TRUE(QFileInfo(Kept()).isFile());
        // Gone without the user saving or discarding: as a crash leaves it.
    }
    ASSERT_TRUE(QFileInfo(Kept()).isFile());

    auto recovered = MakeDocument();
    // The spy can be attached after construction because the kept copy is taken up later, through
    // the event loop.
    QSignalSpy taken(recovered.get(), &SheetDocument::Recovered);
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 1, 20000);
    EXPECT_EQ(recovered->sheet(), edited);
    // The recovered sheet counts as unsaved and untitled, so closing it will ask. Its edits come
    // back as one state, without the steps that led there.
    EXPECT_TRUE(recovered->Modified());
    EXPECT_TRUE(recovered->Path().isEmpty());
    EXPECT_FALSE(recovered->CanUndo());

    // Saved: nothing left to recover.
    SaveAs(*recovered, QStringLiteral("recovered.rgsheet"));
    recovered->FlushKept();
    EXPECT_FALSE(QFileInfo::exists(Kept()));

    // Edited again, then undone back to the saved sheet: nothing kept either.
    ASSERT_TRUE(recovered->Edit("Add Item", With(recovered->sheet(), Item("three", 90))));
    recovered->FlushKept();
    EXPECT_TRUE(QFileInfo::exists(Kept()));
    recovered->Undo();
    recovered->FlushKept();
    EXPECT_FALSE(QFileInfo::exists(Kept()));

    // Closed with the edits discarded: a clean end.
    ASSERT_TRUE(recovered->Edit("Add Item", With(recovered->sheet(), Item("four", 20))));
    choices.push_back(SaveChanges::Discard);
    bool may = false;
    recovered->MayClose(nullptr, [&](bool closing) { may = closing; });
    EXPECT_TRUE(may);
    // After a discard, flushing must not write the edits out again, or the next start would bring
    // back what the user gave up.
    recovered->FlushKept();
    EXPECT_FALSE(QFileInfo::exists(Kept()));
}

TEST_F(SheetDocumentTest, ABrokenKeptCopyIsNotTakenUp)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Kept()).absolutePath()));
    QFile file(Kept());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("not a sheet\n") > 0);
    file.close();
    auto document = MakeDocument();
    QSignalSpy taken(document.get(), &SheetDocument::Recovered);
    Settle(*document);
    // Settle returns at once if the document is not busy. This extra pass lets a queued Recovered
    // arrive, so that the count of zero means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(taken.count(), 0);
    EXPECT_FALSE(document->Modified());
    // A kept copy that cannot be read is passed over silently, since the user did not ask to open
    // it.
    EXPECT_TRUE(warnings.empty());
}

} // namespace
