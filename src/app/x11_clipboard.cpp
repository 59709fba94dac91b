/*
 * Fetches the clipboard's bytes by speaking the X selection protocol directly through xcb.
 * ReadX11Clipboard opens a private connection, makes a window for the owner to answer to, asks for
 * the list of targets, picks one and asks for that. Both answers arrive through the same property
 * of that window, so the first must be read and deleted before the second is requested. WaitFor
 * bounds the waits for the owner, and the small wrappers free replies and the connection on every
 * return path.
 */
#include "app/x11_clipboard.h"

#include <QCoreApplication>

#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rollograph::app {

namespace {

using Clock = std::chrono::steady_clock;

// xcb hands out replies and events as malloc'ed blocks, which must go to free(), not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Owns the connection. xcb_connect returns an object even when it fails, so Broken() must be asked
// before use, and the destructor disconnects in either case.
class Connection {
public:
    // An empty name is passed as null, for which xcb takes the DISPLAY environment variable.
    explicit Connection(const std::string& display)
        : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), &screen_))
    {
    }
    ~Connection() { xcb_disconnect(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }
    // The screen the display name chose, or null if the server has fewer. The data belongs to the
    // connection and must not outlive it.
    const xcb_screen_t* Screen() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; it.rem > 0 && i < screen_; ++i) xcb_screen_next(&it);
        return it.rem > 0 ? it.data : nullptr;
    }

private:
    // Declared before connection_ on purpose: members are initialised in this order, so the number
    // xcb_connect writes here is not overwritten by the 0.
    int screen_ = 0;
    xcb_connection_t* connection_;
};

// A round trip to the server, which creates the atom if it is new (the 0 argument).
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The next event of `type` (PropertyNotify ones only when they bring a new value), or null once
// `deadline` has passed or the connection broke.
Reply<xcb_generic_event_t> WaitFor(xcb_connection_t* c, uint8_t type, Clock::time_point deadline)
{
    for (;;) {
        // Emptied before polling: events read from the socket along with an earlier reply already
        // sit in xcb's queue, where poll() cannot see them.
        while (xcb_generic_event_t* next = xcb_poll_for_event(c)) {
            Reply<xcb_generic_event_t> event(next);
            // The top bit marks events sent by another client, as SelectionNotify is: 159 & 0x7f =
            // 31. Events of other types are dropped.
            if ((event->response_type & 0x7f) != type) continue;
            // Deleting the property raises this event too, and must not pass for a new piece.
            if (type == XCB_PROPERTY_NOTIFY
                && reinterpret_cast<xcb_property_notify_event_t*>(event.get())->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            return event;
        }
        // Rounded up, so that 0.4 ms left waits 1 ms and does not end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A broken connection must end the loop here, as poll() would return at once on it again
        // and again.
        if (xcb_connection_has_error(c) || left <= 0) return nullptr;
        pollfd descriptor { xcb_get_file_descriptor(c), POLLIN, 0 };
        ::poll(&descriptor, 1, int(left));
    }
}

// `words` counts 32-bit units. With 0 the reply holds just the type and, in bytes_after, the whole
// size. The server honours `remove` only when the read reaches the end of the value, hence the
// callers' rounding up: 10 bytes need (10 + 3) / 4 = 3 words.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, bool remove,
                                         uint32_t words)
{
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        c, xcb_get_property(c, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
}

// The reasons, in the language installed (translate() may be called from any thread).
std::string Reason(const char* text) { return QCoreApplication::translate("PasteFigure", text).toStdString(); }

// Whole MiB, rounded down: 16777216 >> 20 = 16.
std::string TooLarge(std::size_t maxBytes)
{
    return QCoreApplication::translate("PasteFigure", "it is larger than %1 MiB").arg(maxBytes >> 20).toStdString();
}

} // namespace

// Copies the name, so the result does not depend on the Display. Null gives an empty string.
std::string DisplayName(_XDisplay* display)
{
    const char* name = display ? XDisplayString(display) : nullptr;
    return name ? name : "";
}

// Blocks the calling thread. Each failing path sets `why`; on success it is left untouched.
std::optional<std::string> ReadX11Clipboard(const std::string& display, std::size_t maxBytes, int waitMs,
                                            std::string& why)
{
    const Connection connection(display);
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = connection.Broken() ? nullptr : connection.Screen();
    if (!screen) {
        why = QCoreApplication::translate("PasteFigure", "the X display '%1' could not be reached")
                  .arg(QString::fromStdString(display))
                  .toStdString();
        return std::nullopt;
    }
    const xcb_atom_t clipboard = Atom(c, "CLIPBOARD"), property = Atom(c, "ROLLOGRAPH_PASTE"),
                     incremental = Atom(c, "INCR");
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "it is empty"));
        return std::nullopt;
    }
    // Never mapped: it just receives the answers. The property mask is needed to hear of pieces
    // sent later; SelectionNotify comes without one. The server destroys the window when the
    // connection closes.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    // Asks for `target` and waits for the answer; its property's first reply (no bytes yet).
    const auto convert = [&](xcb_atom_t target) -> Reply<xcb_get_property_reply_t> {
        xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
        // WaitFor only reads, so an unflushed request would never reach the owner.
        xcb_flush(c);
        const Reply<xcb_generic_event_t> answer =
            WaitFor(c, XCB_SELECTION_NOTIFY, Clock::now() + std::chrono::milliseconds(waitMs));
        if (!answer) {
            why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it did not answer"));
            return nullptr;
        }
        // No property in the answer is how an owner refuses a target.
        if (reinterpret_cast<xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE) {
            why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it did not hand it over"));
            return nullptr;
        }
        // Leaves the value in place, so the caller can judge its size first.
        Reply<xcb_get_property_reply_t> size = Property(c, window, property, false, 0);
        if (!size) why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it did not hand it over"));
        return size;
    };

    const Reply<xcb_get_property_reply_t> listed = convert(Atom(c, "TARGETS"));
    if (!listed) return std::nullopt;
    const Reply<xcb_get_property_reply_t> targets = Property(c, window, property, true, (listed->bytes_after + 3) / 4);
    // Only 32-bit items can be read as atoms below; 20 bytes are then 5 of them.
    if (!targets || targets->format != 32) {
        why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "it is empty, or the program that copied to it did not answer"));
        return std::nullopt;
    }
    const auto* offered = static_cast<const xcb_atom_t*>(xcb_get_property_value(targets.get()));
    const int count = xcb_get_property_value_length(targets.get()) / 4;
    xcb_atom_t target = XCB_ATOM_NONE;
    // A recipe is ASCII, so any text target carries it; a picture the program saved is a PNG.
    for (const char* name : { "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "image/png" }) {
        const xcb_atom_t atom = Atom(c, name);
        // The order of the names decides, not the owner's: offered STRING and then UTF8_STRING,
        // the latter is taken.
        for (int i = 0; i < count && target == XCB_ATOM_NONE; ++i)
            if (offered[i] == atom) target = atom;
        if (target != XCB_ATOM_NONE) break;
    }
    if (target == XCB_ATOM_NONE) {
        why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "it holds no figure"));
        return std::nullopt;
    }

    const Reply<xcb_get_property_reply_t> size = convert(target);
    if (!size) return std::nullopt;
    std::string bytes;
    // The type INCR means that the property holds an announcement, not the data.
    if (size->type != incremental) {
        if (size->bytes_after > maxBytes) {
            why = TooLarge(maxBytes);
            return std::nullopt;
        }
        const Reply<xcb_get_property_reply_t> whole =
            Property(c, window, property, true, (size->bytes_after + 3) / 4);
        if (!whole) {
            why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it did not hand it over"));
            return std::nullopt;
        }
        bytes.assign(static_cast<const char*>(xcb_get_property_value(whole.get())),
                     std::size_t(xcb_get_property_value_length(whole.get())));
    } else {
        // Sent in pieces: each piece a new value of the property, taken by deleting it, until an
        // empty one. The lower bound it announces is checked first, then the bytes as they come.
        const Reply<xcb_get_property_reply_t> announced = Property(c, window, property, true, 1);
        if (announced && xcb_get_property_value_length(announced.get()) >= 4
            && *static_cast<const uint32_t*>(xcb_get_property_value(announced.get())) > maxBytes) {
            why = TooLarge(maxBytes);
            return std::nullopt;
        }
        xcb_flush(c);
        for (;;) {
            // The deadline starts afresh for each piece, so a long transfer may go on as long as
            // the owner keeps sending.
            if (!WaitFor(c, XCB_PROPERTY_NOTIFY, Clock::now() + std::chrono::milliseconds(waitMs))) {
                why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it stopped answering"));
                return std::nullopt;
            }
            const Reply<xcb_get_property_reply_t> piece = Property(c, window, property, false, 0);
            if (!piece) continue;
            if (piece->bytes_after == 0) {
                // Deleting the empty piece tells the owner that the transfer is over.
                xcb_delete_property(c, window, property);
                xcb_flush(c);
                break;
            }
            // Checked before the piece is fetched: with 90 bytes held and a limit of 100, a piece
            // of 20 is refused.
            if (bytes.size() + piece->bytes_after > maxBytes) {
                why = TooLarge(maxBytes);
                return std::nullopt;
            }
            const Reply<xcb_get_property_reply_t> value =
                Property(c, window, property, true, (piece->bytes_after + 3) / 4);
            xcb_flush(c);
            if (value)
                bytes.append(static_cast<const char*>(xcb_get_property_value(value.get())),
                             std::size_t(xcb_get_property_value_length(value.get())));
        }
    }
    // Both ways of sending end here, so a returned string is never empty.
    if (bytes.empty()) {
        why = Reason(QT_TRANSLATE_NOOP("PasteFigure", "the program that copied to it did not hand it over"));
        return std::nullopt;
    }
    return bytes;
}

} // namespace rollograph::app
