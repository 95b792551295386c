#include "app/MyEvents.h"

#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/RecentCalls.h"
#include "dialing/StatusMenuView.h"
#include "settings/DialRules.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

#include <QCoreApplication>

namespace {

// The status menu's "Hang up" item is enabled exactly while a modem call runs. Without a
// tray to show the menu, the hang-up key asks the call itself.
bool HangUpAllowed()
{
    const StatusMenuView* menu = StatusMenuView::Current();
    if (!menu || !menu->Available())
        return CallSession::Current().ModemCallRuns();
    return menu->HangUpMenuExists() && menu->HangUpMenuEnabled();
}

} // namespace

namespace Globals {

std::unique_ptr<MyEvents> EventHandler;

namespace {

std::unique_ptr<HotKeys>& HotKeySet()
{
    static std::unique_ptr<HotKeys> keys;
    return keys;
}

// The key grabs belong to the display connection, which closes with the application:
// they are released while it is still open.
void ReleaseAtExit()
{
    EventHandler.reset();
    HotKeySet().reset();
}

void Install(std::unique_ptr<HotKeys> keys)
{
    static bool releaseRegistered = false;
    if (!releaseRegistered) {
        qAddPostRoutine(ReleaseAtExit);
        releaseRegistered = true;
    }
    // A press reaches whichever MyEvents listens at that moment.
    QObject::connect(keys.get(), &HotKeys::pressed, keys.get(), [](quint32 signature, int id) {
        if (EventHandler && EventHandler->IsListening())
            EventHandler->Event_HotKeyPressed(signature, id);
    });
    HotKeySet() = std::move(keys);
}

} // namespace

HotKeys& ProgramHotKeys()
{
    if (!HotKeySet())
        Install(std::make_unique<HotKeys>());
    return *HotKeySet();
}

void SetProgramHotKeys(std::unique_ptr<HotKeys> keys)
{
    if (keys)
        Install(std::move(keys));
    else
        HotKeySet().reset();
}

} // namespace Globals

MyEvents::MyEvents(QObject* parent) : QObject(parent) {}

void MyEvents::Start()
{
    Globals::EventHandler = std::make_unique<MyEvents>();
    Globals::EventHandler->Listen();
}

void MyEvents::InstallServices()
{
    SubsystemServices::Current().StartEventHandler = Start;
}

void MyEvents::Listen() { listening = true; }

void MyEvents::Event_HotKeyPressed(quint32 signature, int id)
{
    ExceptionHandler::Guarded("MyEvents.HotKeyPressed", [&] {
        if (signature != HotKeys::Signature(HotKeySignature))
            return;
        if (id == DialClipboardKey) {
            Globals::DialFromClipboard();
        } else if (id == HangUpKey) {
            if (HangUpAllowed())
                Globals::HangUpPhone(QStringLiteral("Connection closed."));
        }
    });
}

bool MyEvents::Event_ServicePerform(const QString& text, const QString& message)
{
    if (text.isEmpty())
        return false;
    bool handled = true;
    ExceptionHandler::Guarded("MyEvents.ServicePerform", [&] {
        if (message.compare(QLatin1StringView("dialNumber"), Qt::CaseInsensitive) != 0)
            return;
        if (Globals::ModemBusy())
            return;
        const QString dialString = Globals::DialStringOf(text);
        // Text with nothing to dial is not carried out, and the program that sent it hears
        // so: it is the one to tell its user.
        if (dialString.isEmpty()) {
            handled = false;
            return;
        }
        if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
            window->ClearListSelection();
            window->SetDialFieldText(text);
            window->FocusDialField();
        }
        // The selection is both the name and the number, as it was selected.
        if (Globals::DialNumber(text, dialString))
            Globals::AddRecent(0, text, QStringLiteral("main"), text, QString());
        else
            Globals::ModemErrorLater(this);
    });
    return handled;
}
