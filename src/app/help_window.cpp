/*
 * Shows the manual's pages in one reusable window and brings F1 presses from other windows to it.
 * A request goes from the key filter through ShowHelpFor, which picks the widget to look up, to
 * ShowSection, which sets the browser's source. The browser fetches pages and pictures through
 * ManualBrowser::loadResource. Its sourceChanged signal then reaches Follow, so the list marks the
 * right row whether the page came from F1, the list, a link or the history.
 */
#include "app/help_window.h"

#include "app/help_manual.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace rollograph::app {
namespace {

// A page or picture of the manual is a few hundred kilobytes at most; more is not the manual.
constexpr qint64 kMaxResourceBytes = 8 * 1024 * 1024;

// The pointer clears itself when the window is destroyed, so Instance then makes a new window
// instead of returning a dangling one.
QPointer<HelpWindow>& TheWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// F1 in a window that has no key of its own for it: a dialog, a progress, the help itself.
class HelpKey final : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, the filter sees a press before the widget does. Qt tries
    // shortcuts before it delivers the press, so a window whose own shortcut takes F1 does not get
    // here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Key events also pass through objects that are not widgets, such as the native window
        // behind a dialog; the cast to QWidget below relies on leaving them out.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
        ShowHelpFor(static_cast<QWidget*>(watched));
        // Ends the press here: an ignored key travels on to the parent widgets, and the filter
        // would answer it again for each of them.
        return true;
    }
};

void InstallHelpKey()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->installEventFilter(new HelpKey(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallHelpKey)

QVariant ManualBrowser::loadResource(int type, const QUrl& name)
{
    if (!name.isLocalFile()) return { };
    const QFileInfo file(name.toLocalFile());
    const QString folder = ManualFolder();
    // The canonical path has links and ".." resolved, so a page that names "../other.md" gets an
    // empty result. The added slash keeps out siblings with a longer name: "manual-old/a.md" does
    // not start with "manual/".
    if (folder.isEmpty() || !file.isFile() || file.isSymLink() || file.size() > kMaxResourceBytes
        || !file.canonicalFilePath().startsWith(QDir(folder).canonicalPath() + QLatin1Char('/')))
        return { };
    return QTextBrowser::loadResource(type, name);
}

HelpWindow* HelpWindow::Existing() { return TheWindow(); }

HelpWindow& HelpWindow::Instance()
{
    if (!TheWindow()) TheWindow() = new HelpWindow;
    return *TheWindow();
}

HelpWindow::HelpWindow()
{
    setWindowTitle(tr("Rollograph Help"));
    // An open help window does not keep the program running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);

    auto* back = new QAction(tr("Back"), this);
    back->setShortcuts(QKeySequence::Back);
    auto* forward = new QAction(tr("Forward"), this);
    forward->setShortcuts(QKeySequence::Forward);
    auto* find = new QAction(tr("Find"), this);
    find->setShortcuts(QKeySequence::Find);
    auto* findNext = new QAction(tr("Find Next"), this);
    findNext->setShortcuts(QKeySequence::FindNext);
    auto* findPrevious = new QAction(tr("Find Previous"), this);
    findPrevious->setShortcuts(QKeySequence::FindPrevious);
    auto* tools = new QHBoxLayout;
    for (QAction* action : { back, forward, find }) {
        addAction(action);
        auto* button = new QToolButton;
        button->setDefaultAction(action);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    // A shortcut works only while some widget holds its action. These two have no tool button, so
    // the window alone holds them.
    addAction(findNext);
    addAction(findPrevious);

    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("helpContents"));
    for (const HelpSection& section : HelpSections()) {
        auto* row = new QListWidgetItem(section.title, contents_);
        row->setData(Qt::UserRole, section.id);
    }
    browser_ = new ManualBrowser;
    browser_->setObjectName(QStringLiteral("helpPage"));
    browser_->setOpenExternalLinks(true);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(contents_);
    split->addWidget(browser_);
    // Index 1 is the page: it takes the extra width when the window grows, while the list keeps
    // about its 220 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({ 220, 680 });
    split->setChildrenCollapsible(false);

    findBar_ = new QWidget;
    findText_ = new QLineEdit;
    findText_->setPlaceholderText(tr("Find in this section"));
    findText_->setClearButtonEnabled(true);
    findNote_ = new QLabel;
    findNote_->setTextFormat(Qt::PlainText);
    auto* next = new QToolButton;
    next->setText(tr("Next"));
    auto* previous = new QToolButton;
    previous->setText(tr("Previous"));
    auto* close = new QToolButton;
    close->setText(tr("Close"));
    auto* bar = new QHBoxLayout(findBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(tr("Find:")));
    bar->addWidget(findText_, 1);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addWidget(findNote_);
    bar->addWidget(close);
    findBar_->hide();
    // Escape closes the bar wherever the focus is in the window, and does nothing else.
    auto* hideBar = new QAction(this);
    hideBar->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(hideBar);

    // Adding the split, the tool buttons and the find bar to this layout makes the window their
    // parent, and so their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(findBar_);

    const auto closeBar = [this] {
        // With the bar already hidden, Escape must not pull the focus from the list to the page.
        if (findBar_->isHidden()) return;
        findBar_->hide();
        browser_->setFocus();
    };
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The history starts empty, and the browser's signals enable these once there is a page to go
    // to.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(find, &QAction::triggered, this, &HelpWindow::ShowFindBar);
    connect(findNext, &QAction::triggered, this, [this] { FindNext(); });
    connect(findPrevious, &QAction::triggered, this, [this] { FindNext(true); });
    connect(next, &QToolButton::clicked, this, [this] { FindNext(); });
    connect(previous, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(close, &QToolButton::clicked, this, closeBar);
    connect(hideBar, &QAction::triggered, this, closeBar);
    connect(findText_, &QLineEdit::returnPressed, this, [this] {
        FindNext(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    connect(findText_, &QLineEdit::textEdited, findNote_, &QLabel::clear);
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* row) { ShowSection(row->data(Qt::UserRole).toString()); });
    // Activation covers the keyboard, a click the mouse. Where one click raises both signals, the
    // second call finds the section already shown and only raises the window.
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { ShowSection(row->data(Qt::UserRole).toString()); });
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::Follow);
}

void HelpWindow::ShowSection(const QString& id)
{
    const QString folder = ManualFolder();
    if (folder.isEmpty()) {
        browser_->setPlainText(tr("The manual is not installed: its folder (share/doc/rollograph/manual) was not "
                                  "found beside the program."));
    } else if (id != CurrentSection()) {
        // Skipped for the section already shown, so asking again keeps the reader's place and adds
        // nothing to the history.
        browser_->setSource(QUrl::fromLocalFile(folder + QLatin1Char('/') + id + QStringLiteral(".md")),
                            QTextDocument::MarkdownResource);
    }
    show();
    // show() alone leaves a minimized window minimized.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

QString HelpWindow::CurrentSection() const { return QFileInfo(browser_->source().path()).completeBaseName(); }

bool HelpWindow::FindNext(bool backwards)
{
    const QString text = findText_->text();
    findNote_->clear();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser_->find(text, flags)) return true;
    // Once round: from the other end of the page.
    QTextCursor cursor = browser_->textCursor();
    // If the only match lies above the cursor, the first forward search fails, the cursor jumps to
    // the start and the second search finds it. If that fails too, the cursor stays at this end of
    // the page and the earlier selection is gone.
    cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(cursor);
    if (browser_->find(text, flags)) return true;
    findNote_->setText(tr("Not found"));
    return false;
}

void HelpWindow::ShowFindBar()
{
    findBar_->show();
    findText_->setFocus();
    findText_->selectAll();
}

void HelpWindow::Follow(const QUrl& source)
{
    // The browser's history, which source() reads, takes the new page only after this signal.
    const QString id = QFileInfo(source.path()).completeBaseName();
    // Only the path is compared, so a link to a heading, "page.md#part", still marks the row of
    // "page". An id without a row leaves the selection as it was.
    for (int row = 0; row < contents_->count(); ++row)
        if (contents_->item(row)->data(Qt::UserRole).toString() == id) {
            const QSignalBlocker quiet(contents_);
            contents_->setCurrentRow(row);
        }
    findNote_->clear();
}

void ShowHelpFor(QWidget* over)
{
    QWidget* focus = QApplication::focusWidget();
    // The focus counts only inside the same window; otherwise, or with no focus at all, `over`
    // itself decides the section.
    const QWidget* at = focus && over && focus->window() == over->window() ? focus : over;
    HelpWindow::Instance().ShowSection(HelpSectionFor(at));
}

} // namespace rollograph::app
