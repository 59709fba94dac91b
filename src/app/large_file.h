#pragma once
// The question before a file whose estimated size passes kLargeFigureBytes (20 MB) is written:
// a vector picture of millions of frames, an animation of many. Shared by every save that
// can grow that large; the question goes through a replaceable function, so that tests can
// answer it.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace rollograph::app {

// Asks the user `text` under `title` over `parent` and calls `answer` once, now or later, with
// whether to go on. The standard one opens a QMessageBox (Save and Cancel) and returns at once.
using LargeFileAsker =
    std::function<void(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer)>;
// An empty function restores the standard one.
void SetLargeFileAsker(LargeFileAsker asker);

// "27.5 MB", "120 MB", "1.2 GB": a size in decimal units as the question gives it.
QString SizeText(uint64_t bytes);

// Runs `goOn` at once when `estimatedBytes` is at most kLargeFigureBytes; otherwise asks over
// `parent`'s window (app/dialog_parent.h) whether to write `file` of about that size, and runs
// `goOn` only once the user has said yes.
void ConfirmLargeFile(QWidget* parent, const QString& title, const QString& file, uint64_t estimatedBytes,
                      std::function<void()> goOn);

} // namespace rollograph::app
