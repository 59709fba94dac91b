#pragma once
// The error box and the texts of messages. Every handler that runs from an event reports what
// escaped it through the shell's services (app/services.h); the standard report is this box:
// the message as plain text, ended with a full stop, under the application's title, with a stop
// icon and an OK button, over the window the user was working in.

#include <QString>

class QWidget;

namespace rollograph::app {

// The application's title as the error box shows it: the program file's name without its
// directory and without everything from its first "." on, every character after the first in
// lower case. "/usr/bin/ROLLO.EXE" gives "Rollo".
QString ApplicationTitle(const QString& programFile);

// The program file whose name titles the boxes (argv[0]). Until it is set, the application's
// first argument is used.
void SetProgramFile(const QString& programFile);
QString CurrentApplicationTitle();

// The message with a full stop added unless it ends in one already.
QString WithFullStop(const QString& message);

// Outside text and file names as a message quotes them (core/recipe/quote.h): escaped, cut
// short; a path with its folder separators as the system writes them, its middle left out
// when it is long.
QString Quoted(const QString& text);
QString QuotedPath(const QString& path);

// The standard error box over `parent`, run modal: a report must be seen before the handler's
// event is left behind.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);

} // namespace rollograph::app
