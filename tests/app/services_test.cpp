// The shell's services on their own, with plain windows: which window a dialog comes over, one
// dialog of a kind at a time, and the warnings told once per services object.
#include "app_test_support.h"

#include "app/services.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using rollograph::app::DialogKind;
using rollograph::app::Services;

// Two windows standing for the panel and the plane, and one the services do not know.
struct Windows {
    QWidget panel, plane, other;
    QWidget* panelChild = new QWidget(&panel);
};

TEST(Services, ADialogComesOverTheWindowAskedFromOrTheOtherOneOnScreen)
{
    enum class Shown { Neither, Panel, Plane, Both, PlaneAndMinimisedPanel };
    const struct {
        const char* name;
        Shown shown;
        bool fromPanel;  // asked from a child of the panel, else from the plane
        bool overPanel;  // the dialog's window: the panel, else the plane
    } rows[] = {
        { "from the panel on screen", Shown::Both, true, true },
        { "from the plane on screen", Shown::Both, false, false },
        { "from the hidden panel, the plane shown", Shown::Plane, true, false },
        { "from the minimised panel, the plane shown", Shown::PlaneAndMinimisedPanel, true, false },
        { "from the hidden plane, the panel shown", Shown::Panel, false, true },
        { "from the hidden panel, neither shown", Shown::Neither, true, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Windows w;
        Services services;
        services.SetWindows(&w.panel, &w.plane);
        if (row.shown == Shown::Panel || row.shown == Shown::Both) w.panel.show();
        if (row.shown == Shown::PlaneAndMinimisedPanel) w.panel.showMinimized();
        if (row.shown == Shown::Plane || row.shown == Shown::Both || row.shown == Shown::PlaneAndMinimisedPanel)
            w.plane.show();
        QWidget* over = services.DialogParent(row.fromPanel ? w.panelChild : &w.plane);
        EXPECT_EQ(over, row.overPanel ? &w.panel : &w.plane);
    }
    Windows w;
    Services services;
    services.SetWindows(&w.panel, &w.plane);
    w.plane.show();
    // A window the services do not know has no other one; null gives null.
    EXPECT_EQ(services.DialogParent(&w.other), &w.other);
    EXPECT_EQ(services.DialogParent(nullptr), nullptr);
}

TEST(Services, OneDialogOfAKindAtATimeEachKindApart)
{
    Services services;
    int made = 0;
    const auto make = [&made]() -> QDialog* {
        ++made;
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return dialog;
    };
    services.OpenOnce(DialogKind::About, make);
    services.OpenOnce(DialogKind::About, make);  // brought up, none made
    EXPECT_EQ(made, 1);
    services.OpenOnce(DialogKind::PageSetup, make);  // another kind
    EXPECT_EQ(made, 2);
    // Once the first is closed, asking again makes a new one.
    auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    services.OpenOnce(DialogKind::About, make);
    EXPECT_EQ(made, 3);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Folder and format forgotten" is told once for a set of windows, not once for the process.
TEST(Services, ForgottenSettingsAreToldOncePerServices)
{
    std::vector<QString> told;
    const auto collect = [&told](QWidget*, const QString&, const QString& text) { told.push_back(text); };
    Services first, second;
    first.dialogs.warn = collect;
    second.dialogs.warn = collect;
    first.WarnForgotten(nullptr, QStringLiteral("Save Picture"), QString());  // nothing to tell
    first.WarnForgotten(nullptr, QStringLiteral("Save Picture"), QStringLiteral("disk full"));
    first.WarnForgotten(nullptr, QStringLiteral("Save Animation"), QStringLiteral("disk full"));
    second.WarnForgotten(nullptr, QStringLiteral("Save Picture"), QStringLiteral("read-only"));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], QStringLiteral("The file was saved, but its folder and format will be forgotten when the "
                                      "program ends: disk full."));
    EXPECT_TRUE(told[1].endsWith(QStringLiteral("read-only.")));
}

} // namespace
