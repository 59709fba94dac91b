#pragma once
// The error box. Every handler that runs from an event reports what escaped it here; the box
// shows the message as plain text, ended with a full stop, under the application's title, with
// a stop icon and an OK button, over the window the user was working in. The reporter is replaceable, so that tests can collect the reports instead
// of blocking on a modal box.

#include <QString>

#include <functional>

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

// Shows (title, text) to the user. An empty function restores the standard box.
using ErrorReporter = std::function<void(const QString& title, const QString& text)>;
void SetErrorReporter(ErrorReporter reporter);

// Reports an error message (as an exception's what() gives it) through the current reporter.
void ReportError(const QString& message);

// Reports the exception being handled; call only inside a catch block.
void ReportCurrentException() noexcept;

// Runs one event handler: an exception that escapes it ends it and is reported, and goes no
// further, so none ever unwinds through the event loop.
template <class Handler>
void RunHandler(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportCurrentException();
    }
}

} // namespace rollograph::app
