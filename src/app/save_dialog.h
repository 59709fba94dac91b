#pragma once
// Qt's own save dialog as the program's saves use it: the name decided once, from the name
// typed and the filter chosen, and the replace question asked about that name.

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace rollograph::app {

// The name a save dialog writes to, from the name typed and the filter chosen.
using NameFixer = std::function<QString(const QString& typed, const QString& filter)>;

// A save dialog over `parent` (Qt's own, not the platform's). However it is accepted, the name
// typed goes through `fix` (none: kept as typed), the name field then shows the result, the
// replace question (opened, no loop of its own) asks about that file, and fileSelected carries
// that file alone. Deleted on close, not yet opened.
QFileDialog* NewSaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                           NameFixer fix = { });

// Sizes Qt's own file dialog so that its list's name, size, type and date columns show whole.
void SizeFileDialog(QFileDialog* dialog);

} // namespace rollograph::app
