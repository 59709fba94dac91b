#pragma once
// The user's manual on disk and where F1 leads into it: one Markdown file per section in the
// manual's folder (docs/manual in the source tree, share/doc/rollograph/manual once installed),
// and one table from the windows and dialogs to the section that describes them.

#include <QString>

#include <vector>

class QWidget;

namespace rollograph::app {

struct HelpSection {
    QString id;     // the file's name without ".md": "page-setup"
    QString title;  // the contents' entry, translated
};

// The sections in the order of the contents; the first, "index", is the manual's start.
const std::vector<HelpSection>& HelpSections();

// The folder that holds the manual's index.md: the installed copy beside the program when there
// is one, else the source tree's (a program run from its build). Empty when neither exists.
QString ManualFolder();

// The section that describes `widget`: the first match, from the widget up through its parents,
// of an object name, a class name or a window's title in the table; "index" when none matches.
QString HelpSectionFor(const QWidget* widget);

} // namespace rollograph::app
