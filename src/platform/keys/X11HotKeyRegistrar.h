#pragma once

#include "platform/keys/HotKeyRegistrar.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <cstdint>

struct xcb_connection_t;

// Global keys on X11: a passive grab of the key on every root window, for the modifiers
// asked and the same with Caps Lock and Num Lock on, and a native event filter that reads
// the presses from the event stream before Qt looks for a window to deliver them to.
class X11HotKeyRegistrar : public HotKeyRegistrar, public QAbstractNativeEventFilter {
public:
    // Nothing when the application does not run on an X11 display.
    static std::unique_ptr<X11HotKeyRegistrar> Create();
    ~X11HotKeyRegistrar() override;

    bool Grab(int token, QChar key, Qt::KeyboardModifiers modifiers) override;
    void Release(int token) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit X11HotKeyRegistrar(xcb_connection_t* connection);

    struct Grabbed {
        int token;
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };

    std::uint8_t KeyCode(QChar key);
    bool ReadKeyboardMapping();
    bool GrabOnRoots(std::uint8_t keycode, std::uint16_t modifiers);
    void UngrabOnRoots(std::uint8_t keycode, std::uint16_t modifiers);

    xcb_connection_t* connection;
    QList<Grabbed> grabs;
    // The display's keyboard mapping, read once and again only after it announced a change,
    // so that a key's code costs no round trip to the display.
    QList<std::uint32_t> keysyms;
    int keysymsPerKey = 0;
    bool mappingKnown = false;
    // A held key repeats as a release and a press with the same time stamp.
    std::uint8_t lastReleasedKey = 0;
    std::uint32_t lastReleaseTime = 0;
};
