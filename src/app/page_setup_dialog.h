#pragma once
// "Page Setup…": the page that vector saves, prints and plot statistics use (app/page_settings.h):
// the paper, its own size, landscape, the figure's width, the margin, the pen, the layers shown
// or plotted, the simplification tolerance, the plotting speed and the G-code profile's file.
// Every change is checked as the page is laid out (LayOutPage) and a fault is said under the
// fields, OK being off while there is one (no layer ticked is one). OK reads the G-code
// profile's file, if one is named, on a thread of its own, and says what is wrong with it or
// remembers the settings; a settings file that cannot be written is said in a warning, the
// settings then held for this run. What the settings file held that could not be used is named
// above the fields. The plane's pixels and the recipe never change.

#include "app/page_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace rollograph::app {

class Services;

class PageSetupDialog final : public QDialog {
    Q_OBJECT
public:
    // Its warnings go through `services`, which must outlive it.
    explicit PageSetupDialog(Services& services, QWidget* parent = nullptr);

    // What the fields say, and setting them all.
    PageSettings Settings() const;
    void SetSettings(const PageSettings& settings);
    // Why the fields give no page, or empty.
    QString Fault() const;

    void accept() override;

private:
    void Check();
    // Shows `text` under the fields, red when it is a fault, the dialog growing to fit it.
    void Say(const QString& text, bool fault);
    // Remembers `settings` and closes; a settings file that cannot be written is said then.
    void Remember(const PageSettings& settings);

    Services& services_;
    QComboBox* paper_ = nullptr;
    QDoubleSpinBox* paperWidth_ = nullptr;
    QDoubleSpinBox* paperHeight_ = nullptr;
    QCheckBox* landscape_ = nullptr;
    QDoubleSpinBox* figureWidth_ = nullptr;
    QDoubleSpinBox* margin_ = nullptr;
    QDoubleSpinBox* pen_ = nullptr;
    QCheckBox* formatLayers_ = nullptr;
    std::array<QCheckBox*, 5> layers_ { };
    QDoubleSpinBox* tolerance_ = nullptr;
    QDoubleSpinBox* speed_ = nullptr;
    QLineEdit* profile_ = nullptr;
    QLabel* problems_ = nullptr;  // what the settings file held that could not be used
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    bool checkingProfile_ = false;  // OK is reading the G-code profile
};

// "Page Setup": the dialog's title and its warnings'.
QString PageSetupTitle();

// Opens the dialog over `parent` (one at a time: asking again raises it), with the remembered
// settings; `accepted` is called after OK has remembered the new ones.
void ShowPageSetup(Services& services, QWidget* parent, std::function<void()> accepted = { });

} // namespace rollograph::app
