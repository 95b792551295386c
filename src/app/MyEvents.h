#pragma once

#include "platform/keys/HotKeys.h"

#include <QObject>
#include <QString>
#include <memory>

// Turns what reaches the program from outside its windows, whichever program is in front,
// into dial and hang-up requests: the presses of the program's global hot keys and the
// Services request "dialNumber". It takes nothing until start-up tells it to listen.
class MyEvents : public QObject {
    Q_OBJECT
public:
    // Every hot key of the program is registered under this signature, with one of the
    // two IDs.
    static constexpr char16_t HotKeySignature[] = u"VTLN";
    static constexpr int DialClipboardKey = 0;
    static constexpr int HangUpKey = 1;

    explicit MyEvents(QObject* parent = nullptr);

    // Start-up's event handler: a new MyEvents in Globals.EventHandler, listening.
    static void Start();
    // Gives start-up this event handler.
    static void InstallServices();

    // From now on presses of Globals::ProgramHotKeys() and Services requests are handled.
    void Listen();
    bool IsListening() const { return listening; }

    // ID 0 dials the clipboard; ID 1 hangs up while the status menu's "Hang up" item is
    // enabled, that is while a modem call runs (without a tray that shows the menu, while
    // a modem call runs). Other signatures and IDs do nothing.
    void Event_HotKeyPressed(quint32 signature, int id);

    // A Services request with the user's selection; an empty text stands for a selection
    // without plain text. True when the selection holds text, whatever the message and
    // whether or not the dial came about, except a "dialNumber" whose text holds nothing
    // to dial (no digit, or a numeral that is no digit); only "dialNumber" (any letter
    // case) dials. A dial that fails is told once the request has its answer.
    bool Event_ServicePerform(const QString& text, const QString& message);

private:
    bool listening = false;
};

namespace Globals {

// The receiver of hot-key presses and Services requests; made by start-up.
extern std::unique_ptr<MyEvents> EventHandler;

// The program's global hot keys, one set for the whole run, made on first use with the
// keys of this desktop session. The status menu registers the keys here (under
// MyEvents::HotKeySignature and its IDs), and MyEvents answers their presses.
HotKeys& ProgramHotKeys();
// Replaces the set (tests give one with a registrar of their own); the keys of the set it
// replaces are released.
void SetProgramHotKeys(std::unique_ptr<HotKeys> keys);

} // namespace Globals
