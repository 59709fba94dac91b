#pragma once
// The question before a file whose estimated size passes kLargeFigureBytes (20 MB) is written:
// a vector picture of millions of frames, an animation of many. Shared by every save that
// can grow that large; the question goes through the shell's services (app/services.h), where
// tests answer it.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace rollograph::app {

class Services;

// "27.5 MB", "120 MB", "1.2 GB": a size in decimal units as the question gives it.
QString SizeText(uint64_t bytes);

// Runs `goOn` at once when `estimatedBytes` is at most kLargeFigureBytes; otherwise asks
// (services.dialogs.largeFile; the standard question is a QMessageBox with Save and Cancel,
// opened) over the window Services::DialogParent gives for `parent` whether to write `file` of
// about that size, and runs `goOn` only once the user has said yes.
void ConfirmLargeFile(Services& services, QWidget* parent, const QString& title, const QString& file,
                      uint64_t estimatedBytes, std::function<void()> goOn);

} // namespace rollograph::app
