#pragma once
// "Rollograph Help": the manual (app/help_manual.h) in a Markdown browser, one window for the
// whole program, reused. A list of the sections beside the page, links between sections, Back
// and Forward (Alt+Left, Alt+Right) and a find bar (Ctrl+F; F3 and Shift+F3, or Enter and
// Shift+Enter, for the next and previous match; Escape closes it). F1 in any window of the
// program opens the section of the widget or window with the focus: as a key of the windows that
// offer "Rollograph Help" (app/window_actions.h), and in any other window, dialogs included,
// through an application-wide filter of the key.

#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace rollograph::app {

// The browser: reads only regular files of the manual's folder, each under a size limit.
class ManualBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    // The one window, made when first asked for; null until then.
    static HelpWindow* Existing();
    static HelpWindow& Instance();

    // Shows the section `id` (a file of the manual without ".md"), raised and active.
    void ShowSection(const QString& id);
    // The section shown: the file's name without ".md"; empty before the first.
    QString CurrentSection() const;

    ManualBrowser* Browser() const { return browser_; }
    QLineEdit* FindField() const { return findText_; }
    QWidget* FindBar() const { return findBar_; }

    // Looks for the find field's text from the cursor on (backwards with `backwards`), wrapping
    // round once; the match is selected. False, and a note in the bar, when there is none.
    bool FindNext(bool backwards = false);

private:
    HelpWindow();
    void ShowFindBar();
    void Follow(const QUrl& source);

    QListWidget* contents_ = nullptr;
    ManualBrowser* browser_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QLabel* findNote_ = nullptr;
};

// Opens the help at the section of what has the focus in `over`'s window (`over` itself when the
// focus is elsewhere).
void ShowHelpFor(QWidget* over);

} // namespace rollograph::app
