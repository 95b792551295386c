#include "dialing/CallControl.h"

#include "dialing/AroundCallActions.h"
#include "dialing/CallStatus.h"
#include "dialing/CallVolume.h"
#include "dialing/LogModule.h"
#include "dialing/ModemPortFailure.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/RecentCalls.h"
#include "dialing/StatusMenuView.h"
#include "platform/Attention.h"
#include "platform/PhoneText.h"
#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

namespace Globals {

bool ModemBusy = false;
std::unique_ptr<Dialer, DialerRelease> mainDialer;
std::optional<SerialPortCatalog::Port> DialerPort;

namespace {

// The sound system takes a moment to settle on a new volume before the tones start.
constexpr unsigned long kVolumeSettleMs = 50;
// The status line's word when the touch tones of a call could not start.
const QString kNoSoundOutput = QStringLiteral("The sound output is not available.");
const QString kTooLong = QStringLiteral("The number is too long to dial.");
const QString kNothingToDial = QStringLiteral("There is nothing to dial.");

// Why the last dial request failed, for the alert that its caller shows.
enum class DialFailure { Port, SoundOutput, TooLong, NothingToDial };
DialFailure lastFailure = DialFailure::Port;
// Why the modem port of the last failed request did not open.
ModemPortFailure portFailure;

HangUpListener& Listener()
{
    static HangUpListener listener;
    return listener;
}

// Every step reads the location anew: the user may switch it while a call runs.
const Location& CurrentLocation() { return Preferences::CurrentLocation(); }

// The status menu's "Hang up" item, while the menu is shown and has the item.
StatusMenuView* ShownHangUpMenu()
{
    StatusMenuView* menu = StatusMenuView::Current();
    if (!CurrentLocation().showMenu || !menu || !menu->Available() || !menu->HangUpMenuExists())
        return nullptr;
    return menu;
}

void LogEventIfWanted(const QString& text)
{
    if (CurrentLocation().LogEvents)
        LogModule::LogEvent(text);
}

bool CallChangedOtherPrograms()
{
    const Location& location = CurrentLocation();
    return (location.pauseiTunesIfPlaying || location.awayiChatIfConnected)
           && (iTunesWasPaused || iChatWasPutToAway);
}

void RestoreOtherPrograms()
{
    AroundCallActions& actions = AroundCallActions::Current();
    if (CurrentLocation().pauseiTunesIfPlaying && iTunesWasPaused)
        actions.iTunesPlay();
    if (CurrentLocation().awayiChatIfConnected && iChatWasPutToAway)
        actions.iChatAvailable();
}

// The steps both hang-ups begin with: the controls that could start another hang-up go
// off, and the dialler hangs up and goes unless its port is kept.
void HangUpDialer()
{
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
        window->SetDialButtonEnabled(false);
    if (StatusMenuView* menu = ShownHangUpMenu())
        menu->SetHangUpMenuEnabled(false);
    ModemBusy = true;
    if (mainDialer) {
        mainDialer->HangUp();
        if (!CurrentLocation().KeepModemPortBusy)
            mainDialer.reset();
    }
}

// The Dial button at rest, once the status line tells how the call ended.
void DialButtonAtRest()
{
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
        window->SetDialButtonState(0);
        window->SetDialButtonEnabled(true);
    }
}

void TellListener(const std::optional<QString>& reason)
{
    if (Listener())
        Listener()(reason);
}

// The start of a modem call that has been dialled: its animation, the "Hang up" item,
// and with the window open the flashing status line and a Dial button that hangs up.
void ShowModemCall(const QString& dialString)
{
    MenuIconChanger = std::make_unique<ABIconChanger>();
    if (StatusMenuView* menu = ShownHangUpMenu())
        menu->SetHangUpMenuEnabled(true);
    ModemBusy = false;
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
        sf = std::make_unique<StatusFlashTimer>(DialingMessage(dialString));
        window->SetDialButtonState(4);
        window->SetDialButtonEnabled(true);
    }
}

} // namespace

void DialerRelease::operator()(Dialer* dialer) const
{
    if (dialer->IsHandlingEvent())
        dialer->deleteLater();
    else
        delete dialer;
}

bool DialNumber(const QString& label, const QString& dialString)
{
    return ExceptionHandler::Guarded("Globals.DialNumber", [&] {
        // Nothing to dial: neither a port is opened nor a call logged, and a running call
        // goes on.
        if (CleanNumber(dialString).isEmpty()) {
            lastFailure = DialFailure::NothingToDial;
            return false;
        }
        lastFailure = DialFailure::Port;
        portFailure = {};
        // More than a modem's command line holds: refused whole, since a number cut short
        // would reach somebody else; a running call goes on.
        if (dialString.size() > kMaxDialStringLength) {
            lastFailure = DialFailure::TooLong;
            LogEventIfWanted(kTooLong);
            SetStatusMessage(kTooLong, true);
            return false;
        }

        if (mainDialer && (mainDialer->dialInProgress || mainDialer->SpeakerIsPlaying())) {
            LogEventIfWanted(QStringLiteral("DialRequest canceled."));
            HangUpPhone();
        }

        // The kind of call is settled here, so the marks set for a modem call are the ones
        // taken away again whatever happens to the location meanwhile.
        const bool modem = CurrentLocation().modemPort >= 1;
        if (modem) {
            if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
                window->SetDialButtonEnabled(false);
            ModemBusy = true;
        }

        // A kept dialler keeps its port and its initialised modem, whatever location
        // opened them.
        if (!CurrentLocation().KeepModemPortBusy || !mainDialer)
            mainDialer.reset(new Dialer);

        if (!mainDialer->Init()) {
            ModemBusy = false;
            if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
                window->SetDialButtonEnabled(true);
            portFailure = mainDialer->PortFailure();
            LogEventIfWanted(portFailure.LogText());
            // Every failed request says so where the user looks, also one from another
            // program that shows no alert.
            SetStatusMessage(portFailure.Message(), true);
            return false;
        }

        if (CurrentLocation().changeVolume) {
            SetCallVolume();
            QThread::msleep(kVolumeSettleMs);
        }

        AroundCallActions& actions = AroundCallActions::Current();
        if (CurrentLocation().pauseiTunesIfPlaying)
            actions.iTunesPause();
        if (CurrentLocation().awayiChatIfConnected)
            actions.iChatAway();

        mainDialer->Dial(dialString);

        // Tones that never started leave no call behind: the caller reports it as it
        // reports a port that would not open.
        if (!modem && !mainDialer->SpeakerIsPlaying()) {
            lastFailure = DialFailure::SoundOutput;
            HangUpPhone(kNoSoundOutput);
            return false;
        }

        if (CurrentLocation().LogCalls)
            LogModule::LogCall(label, dialString);

        if (modem) {
            ShowModemCall(dialString);
        } else if (CallChangedOtherPrograms()) {
            // The program sees no end of a tone call: the panel waits for the user's word.
            actions.ShowRestartPanel();
        }
        return true;
    });
}

void HangUpPhone()
{
    ExceptionHandler::Guarded("Globals.HangUpPhone", [] {
        HangUpDialer();
        ModemBusy = false;
        MenuIconChanger.reset();
        sf.reset();
        SetStatusIdle();
        DialButtonAtRest();
        if (CallChangedOtherPrograms()) {
            // On a land line the user may still hold the handset; a mobile call is over.
            if (CurrentLocation().isMobile)
                RestoreOtherPrograms();
            else
                AroundCallActions::Current().ShowRestartPanel();
        }
        RestoreCallVolume();
        TellListener(std::nullopt);
    });
}

void HangUpPhone(const QString& reason)
{
    HangUpDialer();
    LogEventIfWanted(reason);
    ModemBusy = false;
    MenuIconChanger.reset();
    sf.reset();
    SetStatusMessage(reason, true);
    DialButtonAtRest();
    RestoreOtherPrograms();
    RestoreCallVolume();
    TellListener(reason);
}

void ModemError()
{
    ExceptionHandler::Guarded("Globals.ModemError", [] {
        // The request stands until the user has dismissed the alert. A program that counts
        // as in front may have just left it: the news is watched for while the alert waits.
        std::unique_ptr<Attention::Request> request;
        const std::unique_ptr<Attention::Watch> watch = Attention::Current().WhenBehind([&request] {
            Attention& attention = Attention::Current();
            if (CurrentLocation().DoNotShowInDock)
                attention.BringToFront();
            else
                request = attention.RequestAttention(
                    QStringLiteral("Telvanta needs your attention. Please check."));
        });
        switch (lastFailure) {
        case DialFailure::SoundOutput:
            ErrorAlert(kNoSoundOutput,
                       QStringLiteral("Telvanta plays the touch tones on the default sound "
                                      "output. Maybe no sound device is connected or the sound "
                                      "system is not running."));
            break;
        case DialFailure::TooLong:
            ErrorAlert(kTooLong, QStringLiteral("A dial string may hold at most %1 characters, "
                                                "as many as a modem takes on one command line.")
                                     .arg(kMaxDialStringLength));
            break;
        case DialFailure::NothingToDial:
            ErrorAlert(kNothingToDial,
                       QStringLiteral("A number needs at least one digit from 0 to 9, and "
                                      "numerals that are not digits, such as fractions and "
                                      "Roman numerals, are not dialled."));
            break;
        case DialFailure::Port:
            ErrorAlert(portFailure.Message(), portFailure.Explanation());
            break;
        }
    });
}

void ModemErrorLater(QObject* context)
{
    if (lastFailure == DialFailure::NothingToDial)
        return;
    QTimer::singleShot(0, context, [failure = lastFailure, port = portFailure] {
        lastFailure = failure;
        portFailure = port;
        ModemError();
    });
}

void DialFromClipboard()
{
    ExceptionHandler::Guarded("Globals.DialFromClipboard", [] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        // Direction marks would show the number in another order than it is dialled.
        const QString text = data && data->hasText() ? PhoneText::WithoutDirectionMarks(data->text())
                                                     : QString();
        const QString dialString = DialStringOf(text);
        if (ModemBusy)
            return;
        // The user asked for the clipboard to be dialled: a clipboard without a number to
        // dial is told, not passed over.
        if (dialString.isEmpty()) {
            lastFailure = DialFailure::NothingToDial;
            ModemError();
            return;
        }
        if (dialString.compare(CurrentLocation().DialPrefix, Qt::CaseInsensitive) == 0)
            return;
        if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
            window->ClearListSelection();
            window->SetDialFieldText(text);
            window->FocusDialField();
        }
        if (DialNumber(text, dialString))
            AddRecent(0, text, QStringLiteral("main"), text, QString());
        else
            ModemError();
    });
}

void SetHangUpListener(HangUpListener listener)
{
    Listener() = std::move(listener);
}

} // namespace Globals
