#pragma once
// The Sheet within the program: the document, the figures' cache and the window, made along
// with the control panel and living as long as it. It takes the plane's "Add to Sheet" and
// "Show Sheet" (app/window_actions.h) and brings the window up for them. Closing the window,
// once its edits are saved or let go, starts a fresh sheet for the next time it comes up. A
// sheet recovered from a run that did not end cleanly comes up at once.

#include <QObject>
#include <QPointer>

#include <QString>

#include <memory>
#include <optional>

class QWidget;
class TControl_Panel;

namespace rollograph::app {

class Services;
class SheetDocument;
class SheetFigures;
class SheetWindow;

class SheetShell : public QObject {
    Q_OBJECT
public:
    // The document keeps its recovery copy at `keptPath` (app/sheet_document.h's KeptSheetPath()
    // when not given; none when empty).
    SheetShell(Services& services, TControl_Panel& panel, std::optional<QString> keptPath = std::nullopt);
    ~SheetShell() override;

    // The window, made when first asked for, shown, raised and active.
    SheetWindow& Show();
    // The window while it exists, else null.
    SheetWindow* Window() const;
    // The sheet being edited, made when first asked for.
    SheetDocument& Document();
    SheetFigures& Figures() const { return *figures_; }

private:
    void Closed();

    Services& services_;
    QPointer<TControl_Panel> panel_;
    QString keptPath_;
    std::unique_ptr<SheetFigures> figures_;
    std::unique_ptr<SheetDocument> document_;
    QPointer<SheetWindow> window_;
};

} // namespace rollograph::app
