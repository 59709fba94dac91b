/*
 * Builds the texts of the About box and opens it through Services::OpenOnce, which gets a function
 * that makes the box.
 */
#include "app/about.h"

#include "app/application.h"
#include "app/services.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace rollograph::app {

QString AboutTitle() { return QCoreApplication::translate("About", "About Rollograph"); }

QString AboutText()
{
    // Both placeholders are filled in one pass, so a percent sign in the description is not taken
    // for another one.
    return QCoreApplication::translate("About", "Rollograph %1\n\n%2\n\nReleased under the MIT License: free to use, copy, modify and "
                          "pass on, without warranty. The LICENSE file that comes with the program has the "
                          "whole text.")
        .arg(QStringLiteral(ROLLOGRAPH_VERSION), Description());
}

void ShowAbout(Services& services, QWidget* from)
{
    services.OpenOnce(DialogKind::About, [&]() -> QDialog* {
        auto* box = new QMessageBox(QMessageBox::Information, AboutTitle(), AboutText(), QMessageBox::Ok,
                                    services.DialogParent(from));
        box->setTextFormat(Qt::PlainText);
        // Nothing here keeps the pointer, so the box frees itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        return box;
    });
}

} // namespace rollograph::app
