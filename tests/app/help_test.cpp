// The help window: F1 in the panel, the plane, the Sheet and a dialog opens the section of the
// window with the focus; a link between sections is followed and Back and Forward retrace it;
// Ctrl+F finds a word and selects it; and the manual names every command of the windows.

#include "app_test_support.h"

#include "app/help_manual.h"
#include "app/help_window.h"
#include "app/page_setup_dialog.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_window.h"
#include "app/window_actions.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextBrowser>

#include <functional>
#include <memory>

namespace {

using rollograph::app::HelpWindow;
using rollograph::app::SheetShell;

// Drives the help window through real key presses and clicks, and checks the manual it shows
// against the commands of the windows. The tests share one help window, reached through
// HelpWindow's static accessors, while the panel comes from the base fixture and a Sheet shell is
// made only by the tests that need one. PressF1 and ClickLinkTo send the input, and the tests then
// read the outcome from the help window's current section, its browser and its find bar. Key
// presses depend on focus, so a window has to be active before keys go to it.
class HelpTest : public apptest::PanelTest {
protected:
    void TearDown() override
    {
        // The help window outlasts a single test, so it is hidden here rather than left in front
        // of the next one. Existing() may give null, when no test has opened the help yet.
        if (HelpWindow* help = HelpWindow::Existing()) help->hide();
        // The shell was built on the fixture's services and panel, so it has to go before the base
        // class tears down.
        shell.reset();
        PanelTest::TearDown();
    }

    // F1 pressed on `target`, its window active first; the help then shows, active.
    void PressF1(QWidget* target)
    {
        // Focus set in an inactive window takes effect only once that window is active, hence the
        // wait before setFocus. A failed ASSERT returns from this helper only; the calling test
        // goes on.
        target->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
        ASSERT_NE(HelpWindow::Existing(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(HelpWindow::Existing()));
    }

    HelpWindow& Help() { return HelpWindow::Instance(); }

    // Clicks the first link to `file` on the page shown.
    void ClickLinkTo(const QString& file)
    {
        QTextBrowser* page = Help().Browser();
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                // The address is compared as the page writes it, such as "sheet.md", not as a
                // resolved path.
                if (fragment.fragment().charFormat().anchorHref() != file) continue;
                QTextCursor at(page->document());
                // One character into the link, so that the click lands inside its text and not on
                // its leading edge: a link starting at position 40 is clicked at 41.
                at.setPosition(fragment.fragment().position() + 1);
                page->setTextCursor(at);
                // cursorRect is in viewport coordinates, so the page must be scrolled before the
                // rectangle is taken; otherwise the click could fall outside the visible part.
                page->ensureCursorVisible();
                QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, page->cursorRect(at).center());
                return;
            }
        FAIL() << "no link to " << file.toStdString();
    }

    // Null until a test makes it. As a member it keeps the Sheet open after the lambda or
    // statement that created it.
    std::unique_ptr<SheetShell> shell;
};

TEST_F(HelpTest, EveryWindowsF1OpensItsSection)
{
    // The target is a function because the Sheet and the Page Setup dialog do not exist while the
    // table is built; each is opened when its turn comes.
    struct Case {
        const char* where;
        std::function<QWidget*()> target;
        const char* section;
    };
    const Case cases[] = {
        { "a field of the panel", [this] { return static_cast<QWidget*>(panel->findChild<QLineEdit*>()); },
          "control-panel" },
        { "the plane", [] { return static_cast<QWidget*>(Draw2D); }, "plane" },
        { "the Sheet",
          [this] {
              shell = std::make_unique<SheetShell>(services, *panel, QString());
              return static_cast<QWidget*>(&shell->Show());
          },
          "sheet" },
        { "the plane's Page Setup",
          [] {
              Draw2D->OpenPageSetup(Draw2D);
              return static_cast<QWidget*>(Draw2D->findChild<rollograph::app::PageSetupDialog*>());
          },
          "page-setup" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Called once per case, since the call itself may open a window.
        QWidget* target = c.target();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(target->window()));
        PressF1(target);
        EXPECT_EQ(Help().CurrentSection().toStdString(), c.section);
        // The contents mark the section shown.
        const QListWidgetItem* marked = Help().findChild<QListWidget*>()->currentItem();
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(marked->data(Qt::UserRole).toString().toStdString(), c.section);
        EXPECT_FALSE(Help().Browser()->toPlainText().isEmpty());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Help()));
        // Page Setup is closed again before the test ends; for a target that is no dialog, such as
        // the panel's field, the cast gives null and nothing is closed.
        if (auto* dialog = qobject_cast<QDialog*>(target)) dialog->reject();
    }
}

TEST_F(HelpTest, TheSheetsHelpMenuOpensTheHelpAndKeepsAbout)
{
    shell = std::make_unique<SheetShell>(services, *panel, QString());
    rollograph::app::SheetWindow& window = shell->Show();
    QAction* help = window.FindAction(QStringLiteral("Rollograph Help"));
    ASSERT_NE(help, nullptr);
    // Compared with the platform's standard help shortcut, not with a literal F1.
    EXPECT_EQ(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_NE(window.FindAction(QStringLiteral("About Rollograph")), nullptr);
    help->trigger();
    EXPECT_EQ(Help().CurrentSection().toStdString(), "sheet");
}

TEST_F(HelpTest, ALinkIsFollowedAndBackAndForwardRetraceIt)
{
    Help().ShowSection(QStringLiteral("index"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Help()));
    ClickLinkTo(QStringLiteral("sheet.md"));
    EXPECT_EQ(Help().CurrentSection().toStdString(), "sheet");
    // The keys go to the help window itself, so Back and Forward must work without the browser
    // being the target.
    QTest::keyClick(&Help(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Help().CurrentSection().toStdString(), "index");
    QTest::keyClick(&Help(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Help().CurrentSection().toStdString(), "sheet");
}

TEST_F(HelpTest, FindSelectsEachMatchInTurnAndEscapeClosesTheBar)
{
    Help().ShowSection(QStringLiteral("control-panel"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Help()));
    QTest::keyClick(Help().Browser(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Help().FindBar()->isVisible());
    ASSERT_TRUE(Help().FindField()->hasFocus());
    QTest::keyClicks(Help().FindField(), QStringLiteral("slider"));
    QTest::keyClick(Help().FindField(), Qt::Key_Return);
    // textCursor() returns a copy, so this one keeps its place while later searches move the
    // browser's own cursor.
    const QTextCursor first = Help().Browser()->textCursor();
    EXPECT_EQ(first.selectedText().toLower(), QStringLiteral("slider"));
    QTest::keyClick(Help().FindField(), Qt::Key_Return);
    const QTextCursor second = Help().Browser()->textCursor();
    EXPECT_EQ(second.selectedText().toLower(), QStringLiteral("slider"));
    // After a forward search the position is the end of the match: with "slider" found at 100, it
    // is 106, and the next match must end further on.
    EXPECT_GT(second.position(), first.position());
    // Shift+Return searches backwards, and must land on the very match found first.
    QTest::keyClick(Help().FindField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Help().Browser()->textCursor().position(), first.position());

    Help().FindField()->setText(QStringLiteral("no such word anywhere"));
    EXPECT_FALSE(Help().FindNext());
    // Escape is pressed in the page, not in the find field, and must close the bar while leaving
    // the window open.
    Help().Browser()->setFocus();
    QTest::keyClick(Help().Browser(), Qt::Key_Escape);
    EXPECT_FALSE(Help().FindBar()->isVisible());
    EXPECT_TRUE(Help().isVisible());
}

// Every section of the contents is a page of the manual, and the manual names every command
// and switch of the windows, and every entry of the Sheet's menus, by its text.
TEST_F(HelpTest, TheManualHasEverySectionAndNamesEveryCommand)
{
    const QString folder = rollograph::app::ManualFolder();
    // With an empty folder the paths below would start at the file system's root.
    ASSERT_FALSE(folder.isEmpty());
    QString manual;
    for (const rollograph::app::HelpSection& section : rollograph::app::HelpSections()) {
        QFile page(folder + QLatin1Char('/') + section.id + QStringLiteral(".md"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << section.id.toStdString();
        manual += QString::fromUtf8(page.readAll());
    }
    shell = std::make_unique<SheetShell>(services, *panel, QString());
    // findChildren searches recursively, so the entries of submenus are checked too.
    for (const QMenu* menu : shell->Show().menuBar()->findChildren<QMenu*>())
        for (const QAction* action : menu->actions()) {
            // The recent files' entries are the files' names.
            if (action->isSeparator() || menu->title() == QStringLiteral("Open &Recent")) continue;
            // The mnemonic marks are taken out of a copy: "Open &Recent" is looked up as "Open
            // Recent".
            const QString text = QString(action->text()).remove(QLatin1Char('&'));
            EXPECT_TRUE(manual.contains(text)) << text.toStdString();
        }
    // A row may have a null text; it is tested first, and such a row is skipped.
    for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions())
        if (row.text) EXPECT_TRUE(manual.contains(row.Text())) << row.text;
    for (const rollograph::app::SwitchAction& row : rollograph::app::SwitchActions())
        EXPECT_TRUE(manual.contains(row.Text())) << row.text;
}

// A link may lead anywhere; the browser reads only the manual's own regular files.
TEST_F(HelpTest, TheBrowserReadsOnlyTheManualsRegularFiles)
{
    const QString folder = rollograph::app::ManualFolder();
    ASSERT_FALSE(folder.isEmpty());
    struct Case {
        QUrl url;
        bool read;
    };
    // The refused cases differ in kind: a path that climbs out of the folder, a directory inside
    // it, a file that does not exist, a device that would never stop giving data, and an address
    // that is not a local file.
    const Case cases[] = {
        { QUrl::fromLocalFile(folder + QStringLiteral("/index.md")), true },
        { QUrl::fromLocalFile(folder + QStringLiteral("/images/plane.png")), true },
        { QUrl::fromLocalFile(folder + QStringLiteral("/../../README.md")), false },
        { QUrl::fromLocalFile(folder + QStringLiteral("/images")), false },
        { QUrl::fromLocalFile(folder + QStringLiteral("/missing.md")), false },
        { QUrl::fromLocalFile(QStringLiteral("/dev/zero")), false },
        { QUrl(QStringLiteral("https://example.org/index.md")), false },
    };
    // loadResource is called directly, with the Markdown type even for the picture, so a valid
    // result means only that the file was read, not that an image was decoded.
    rollograph::app::ManualBrowser browser;
    for (const Case& c : cases)
        EXPECT_EQ(browser.loadResource(QTextDocument::MarkdownResource, c.url).isValid(), c.read)
            << c.url.toString().toStdString();
}

} // namespace
