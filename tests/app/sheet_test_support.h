#pragma once
// A panel with its Sheet, as the program makes them, for the tests of the windows that work
// with the Sheet: no recovery copy, changes let go when the document asks, warnings kept.

#include "app_test_support.h"

#include "app/sheet_document.h"
#include "app/sheet_shell.h"

#include <QString>

#include <memory>
#include <vector>

namespace apptest {

class SheetPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        services.dialogs.warn = [this](QWidget*, const QString& title, const QString& text) {
            warned.push_back(title + QStringLiteral(": ") + text);
        };
        shell = std::make_unique<rollograph::app::SheetShell>(services, *panel, QString());
        shell->Document().askSaveChanges = [](QWidget*, const QString&, auto answer) {
            answer(rollograph::app::SaveChanges::Discard);
        };
    }
    void TearDown() override
    {
        shell.reset();
        PanelTest::TearDown();
    }

    std::unique_ptr<rollograph::app::SheetShell> shell;
    std::vector<QString> warned;  // "TITLE: TEXT" of each warning
};

} // namespace apptest
