/*
 * Joins the gallery's window to the plane and the Sheet. The window's signals carry only an index;
 * the handlers turn it into an example through ExampleAt and pass its recipe to the control panel,
 * or to the Sheet's document as a new item. The window is made at the first Show, which also
 * connects these signals.
 */
#include "app/gallery_shell.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/gallery_window.h"
#include "app/services.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_view.h"
#include "app/sheet_window.h"
#include "core/sheet/sheet_edits.h"

#include <QFileInfo>

#include <utility>

namespace rollograph::app {

GalleryShell::GalleryShell(Services& services, TControl_Panel& panel, SheetShell& sheet, QString folder)
    : services_(services), panel_(&panel), sheet_(sheet), folder_(std::move(folder))
{
    if (Draw2D) connect(Draw2D, &TDraw2D::examplesRequested, this, [this] { RunHandler(services_, [this] { Show(); }); });
}

GalleryShell::~GalleryShell()
{
    // The window is made without a parent, so the shell must delete it. If it has gone already,
    // the QPointer is null and the delete does nothing.
    delete window_.data();
}

GalleryWindow* GalleryShell::Window() const { return window_; }

GalleryWindow& GalleryShell::Show()
{
    // Closing the window merely hides it, so a later call finds it here with its examples and
    // thumbnails.
    if (!window_) {
        window_ = new GalleryWindow(folder_);
        connect(window_, &GalleryWindow::openRequested, this, &GalleryShell::OpenOnPlane);
        connect(window_, &GalleryWindow::addToSheetRequested, this, &GalleryShell::AddToSheet);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return *window_;
}

void GalleryShell::OpenOnPlane(int index)
{
    const Example* example = window_ ? window_->ExampleAt(index) : nullptr;
    if (!example || !panel_) return;
    panel_->OpenRecipe(example->recipe, tr("Open Example"), tr("Open Example"), window_);
}

void GalleryShell::AddToSheet(int index)
{
    const Example* example = window_ ? window_->ExampleAt(index) : nullptr;
    if (!example) return;
    const std::string name = QFileInfo(example->path).completeBaseName().toStdString();
    // Name and recipe are copied first, so the steps below do not lean on the pointer into the
    // window's list.
    const std::string recipe = example->recipe;
    RunHandler(services_, [&] {
        SheetWindow& window = sheet_.Show();
        SheetDocument& document = sheet_.Document();
        const Sheet& sheet = document.sheet();
        // The new item is last in the list, so the size is read again after the edit: three items
        // become four, and index 3 is selected. A refused edit leaves the selection alone.
        if (document.Edit(tr("Add Example"), AddItem(sheet, PlacedItem(sheet.page, name, recipe))))
            window.View().Select({ document.sheet().items.size() - 1 });
    });
}

} // namespace rollograph::app
