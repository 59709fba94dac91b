#pragma once
// Another program's clipboard on an X server, read over a connection of the reader's own, so
// that it can run on a worker thread: Qt's own clipboard asks on the windows' thread and waits
// there up to its 5-second timeout for a program that never answers. The program holding the
// clipboard is asked once for its targets and once for one of them; the size it offers is
// checked before its bytes are taken (sent in pieces: the size it announces, then the bytes as
// they come).

#include <cstddef>
#include <optional>
#include <string>

struct _XDisplay;

namespace rollograph::app {

// The name of the X display that `display` (Qt's, QNativeInterface::QX11Application) is
// connected to, as xcb_connect takes it.
std::string DisplayName(_XDisplay* display);

// Reads the text (UTF-8 preferred) or, without one, the PNG image that the CLIPBOARD selection
// of the X display `display` holds: at most `maxBytes`, waiting at most `waitMs` for each answer.
// Nothing, and `why`, when there is no such display, the clipboard is empty or holds neither,
// its owner does not answer in time, or it offers more than `maxBytes`.
std::optional<std::string> ReadX11Clipboard(const std::string& display, std::size_t maxBytes, int waitMs,
                                            std::string& why);

} // namespace rollograph::app
