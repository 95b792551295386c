/*
 * Turns a character and Qt modifiers into an X keycode and modifier mask, grabs that pair on the
 * root windows, and reports presses by token. Grab looks the keycode up in a cached keyboard
 * mapping and stores what was granted; nativeEventFilter matches incoming key events against those
 * stored grabs. A mapping change seen by the filter marks the cache stale, and the next lookup
 * reads it again. The connection belongs to Qt and is borrowed here, never closed.
 */
#include "platform/keys/X11HotKeyRegistrar.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Together 0x4D. Ctrl+Alt is 0x0C; pressed with Num Lock on, the state is 0x1C, and masking with
// 0x4D gives 0x0C again.
constexpr std::uint16_t ModifiersThatCount = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL
    | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// Caps Lock and Num Lock are states, not part of the combination the user presses.
constexpr std::uint16_t LockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Qt modifiers other than these four, such as the keypad one, are dropped from the mask.
std::uint16_t XModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// X keysyms: Latin-1 characters are their own code, the rest of Unicode is offset.
xcb_keysym_t KeySym(QChar character)
{
    const char16_t code = character.unicode();
    if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF))
        return code;
    // Cyrillic "я", U+044F, becomes 0x0100044F.
    return 0x01000000 | code;
}

QList<xcb_window_t> Roots(xcb_connection_t* connection)
{
    QList<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots.append(it.data->root);
    return roots;
}

} // namespace

std::unique_ptr<X11HotKeyRegistrar> X11HotKeyRegistrar::Create()
{
    // The native interface is null when Qt runs on another platform than X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11HotKeyRegistrar>(new X11HotKeyRegistrar(x11->connection()));
}

X11HotKeyRegistrar::X11HotKeyRegistrar(xcb_connection_t* connection) : connection(connection)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyRegistrar::~X11HotKeyRegistrar()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grabbed& grab : grabs)
        UngrabOnRoots(grab.keycode, grab.modifiers);
    xcb_flush(connection);
}

bool X11HotKeyRegistrar::ReadKeyboardMapping()
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends are included: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    // mappingKnown is left false here, so the next lookup tries again.
    if (!reply)
        return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    // Copied out because the symbols lie inside the reply, which is freed below.
    keysyms = QList<std::uint32_t>(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
    keysymsPerKey = reply->keysyms_per_keycode;
    free(reply);
    mappingKnown = true;
    return true;
}

std::uint8_t X11HotKeyRegistrar::KeyCode(QChar key)
{
    if (!mappingKnown && !ReadKeyboardMapping())
        return 0;
    const std::uint8_t minKeycode = xcb_get_setup(connection)->min_keycode;
    // Tries the lower case first, then the upper, so either case of a letter finds its key.
    for (const QChar wanted : {key.toLower(), key.toUpper()}) {
        const xcb_keysym_t symbol = KeySym(wanted);
        for (qsizetype i = 0; i < keysyms.size() && keysymsPerKey > 0; ++i) {
            // The table holds keysymsPerKey entries for each keycode in turn. With a lowest
            // keycode of 8 and 7 entries per key, index 210 is keycode 8 + 30 = 38. The loop's
            // test on keysymsPerKey keeps this from dividing by zero.
            if (keysyms[i] == symbol)
                return std::uint8_t(minKeycode + i / keysymsPerKey);
        }
    }
    return 0;
}

// All or nothing: one request for each root and lock state, four on a single screen. They are sent
// together and their answers read afterwards, which saves waiting for the display after each one.
bool X11HotKeyRegistrar::GrabOnRoots(std::uint8_t keycode, std::uint16_t modifiers)
{
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : Roots(connection)) {
        for (const std::uint16_t lock : LockStates)
            cookies.append(xcb_grab_key_checked(connection, 1, root, modifiers | lock, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool granted = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            granted = false;
            free(error);
        }
    }
    // Some of the requests may have been granted before another was refused; those must not stay
    // grabbed.
    if (!granted)
        UngrabOnRoots(keycode, modifiers);
    xcb_flush(connection);
    return granted;
}

void X11HotKeyRegistrar::UngrabOnRoots(std::uint8_t keycode, std::uint16_t modifiers)
{
    for (const xcb_window_t root : Roots(connection)) {
        for (const std::uint16_t lock : LockStates)
            xcb_ungrab_key(connection, keycode, root, modifiers | lock);
    }
}

bool X11HotKeyRegistrar::Grab(int token, QChar key, Qt::KeyboardModifiers modifiers)
{
    const std::uint8_t keycode = KeyCode(key);
    // Zero means no such key. It must not reach the grab, where X reads keycode 0 as any key.
    if (keycode == 0)
        return false;
    const std::uint16_t mask = XModifiers(modifiers);
    if (!GrabOnRoots(keycode, mask))
        return false;
    grabs.append({token, keycode, mask});
    return true;
}

void X11HotKeyRegistrar::Release(int token)
{
    for (qsizetype i = 0; i < grabs.size(); ++i) {
        if (grabs[i].token == token) {
            UngrabOnRoots(grabs[i].keycode, grabs[i].modifiers);
            // The ungrab requests wait in xcb's buffer until flushed; until then the key stays
            // taken from other programs.
            xcb_flush(connection);
            grabs.removeAt(i);
            return;
        }
    }
}

bool X11HotKeyRegistrar::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing
    // types.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        if (static_cast<const xcb_mapping_notify_event_t*>(message)->request == XCB_MAPPING_KEYBOARD)
            mappingKnown = false;
        // Qt needs this event too, for its own mapping.
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    for (const Grabbed& grab : grabs) {
        if (grab.keycode != key->detail)
            continue;
        // Checked before the modifiers, which the user may already have let go of. The release is
        // noted for the repeat test and passed on.
        if (type == XCB_KEY_RELEASE) {
            lastReleasedKey = key->detail;
            lastReleaseTime = key->time;
            return false;
        }
        // The same key may be grabbed again with other modifiers, so the search goes on.
        if ((key->state & ModifiersThatCount) != grab.modifiers)
            continue;
        // A held key sends a release at 5500 and a press at 5500: a repeat, swallowed without a
        // report. A press at 5700 after that release is a new one.
        const bool repeat = key->detail == lastReleasedKey && key->time == lastReleaseTime;
        if (!repeat)
            ReportPressed(grab.token);
        return true;
    }
    return false;
}
