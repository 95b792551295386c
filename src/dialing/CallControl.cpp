#include "dialing/CallControl.h"

#include "dialing/AroundCallActions.h"
#include "dialing/CallStatus.h"
#include "dialing/CallVolume.h"
#include "dialing/LogModule.h"
#include "dialing/ModemPortFailure.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/RecentCalls.h"
#include "dialing/StatusMenuView.h"
#include "platform/windows/Attention.h"
#include "platform/numbers/PhoneText.h"
#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <utility>

namespace Globals {

std::unique_ptr<Dialer, DialerRelease> mainDialer;

bool ModemBusy()
{
    return CallSession::Current().Busy();
}

namespace {

// The longest the touch tones wait for the sound server to set the dialling volume; a
// server that does not answer by then gets the tones at the volume it has.
constexpr int kVolumeWaitMs = 1000;
// The status line's word when the touch tones of a call could not start.
const QString kNoSoundOutput = QStringLiteral("The sound output is not available.");
const QString kTooLong = QStringLiteral("The number is too long to dial.");
const QString kNothingToDial = QStringLiteral("There is nothing to dial.");

// A tone call whose music player had not answered its pause when the call started: the
// answer brings the after-call panel.
bool tonePanelDue = false;
// The last call asked the music player to pause, and has ended since: a pause that the
// player answers only now is undone at once.
enum class CallPause { None, Asked, CallEnded };
CallPause callPause = CallPause::None;

// The call line of the call being set up, written once its number has gone out: a call cut
// off or failed before that is logged only as what happened to it.
struct CallLine {
    QString label;
    QString dialString;
};
std::optional<CallLine> callLineDue;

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

// Whether the call that ends is a mobile phone's: its own location tells, whatever location
// the user switched to during it.
bool CallIsMobile()
{
    return mainDialer ? mainDialer->CallLocation().isMobile : CurrentLocation().isMobile;
}

// The steps both hang-ups begin with: the controls that could start another hang-up go
// off, and the dialler hangs up and goes unless the location of its call keeps its port.
void HangUpDialer()
{
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
        window->SetDialButtonEnabled(false);
    if (StatusMenuView* menu = ShownHangUpMenu())
        menu->SetHangUpMenuEnabled(false);
    CallSession& session = CallSession::Current();
    session.Enter(CallSession::State::HangingUp);
    if (mainDialer) {
        mainDialer->HangUp();
        if (!session.KeepsDialer()) {
            mainDialer.reset();
            session.DialerReplaced();
        }
    }
}

// The call's number has gone out: its line goes into the call log when the location the
// call was made for logs calls.
void LogCallLine(const Dialer& dialer)
{
    const std::optional<CallLine> line = std::exchange(callLineDue, std::nullopt);
    if (line && dialer.CallLocation().LogCalls)
        LogModule::LogCall(line->label, line->dialString);
}

// A new dialler for the call being set up.
void NewDialer()
{
    mainDialer.reset(new Dialer);
    Dialer* dialer = mainDialer.get();
    QObject::connect(dialer, &Dialer::DialStarted, dialer, [dialer] {
        if (dialer == mainDialer.get())
            LogCallLine(*dialer);
    });
}

// What a call's end settles about answers still to come from other programs, and about a
// call line still waiting for its number to go out.
void CallEnds()
{
    callLineDue.reset();
    tonePanelDue = false;
    if (callPause == CallPause::Asked)
        callPause = CallPause::CallEnded;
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
    if (PhoneBookWindowView* window = PhoneBookWindowView::Current()) {
        sf = std::make_unique<StatusFlashTimer>(DialingMessage(dialString));
        window->SetDialButtonState(4);
        window->SetDialButtonEnabled(true);
    }
}

// The tones of a call start once the sound server has set the dialling volume, or once it
// has had time enough to. A call hung up meanwhile plays nothing.
void StartTonesAtCallVolume(const QString& dialString)
{
    CallSession::Current().Enter(CallSession::State::Dialling);
    auto started = std::make_shared<bool>(false);
    const QPointer<Dialer> dialer = mainDialer.get();
    auto start = [started, dialer, dialString] {
        if (std::exchange(*started, true) || !dialer || dialer != mainDialer.get()
            || CallSession::Current().CurrentState() != CallSession::State::Dialling)
            return;
        dialer->Dial(dialString);
        if (!dialer->SpeakerIsPlaying()) {
            lastFailure = DialFailure::SoundOutput;
            HangUpPhone(kNoSoundOutput);
        }
    };
    WhenCallVolumeSet(start);
    QTimer::singleShot(kVolumeWaitMs, dialer.data(), start);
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

        CallSession& session = CallSession::Current();
        if (mainDialer && session.UnderWay()) {
            LogEventIfWanted(QStringLiteral("DialRequest canceled."));
            HangUpPhone();
        }

        // The kind of call is settled here, so the marks set for a modem call are the ones
        // taken away again whatever happens to the location meanwhile.
        const bool modem = CurrentLocation().modemPort >= 1;
        tonePanelDue = false;
        if (modem) {
            if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
                window->SetDialButtonEnabled(false);
            session.Enter(CallSession::State::OpeningPort);
        } else {
            session.Enter(CallSession::State::Dialling);
        }

        // A kept dialler goes on with its port and its initialised modem only into a call
        // that would open that port and set the modem up the same way; any other is let
        // go (its call was hung up as that call required) and the new call opens its own.
        if (!mainDialer || !session.KeepsDialer()
            || !mainDialer->GoesOnInto(CurrentLocation(), dialString)) {
            NewDialer();
            session.DialerReplaced();
        }

        if (!mainDialer->Init()) {
            session.Enter(CallSession::State::Idle);
            if (PhoneBookWindowView* window = PhoneBookWindowView::Current())
                window->SetDialButtonEnabled(true);
            portFailure = mainDialer->PortFailure();
            LogEventIfWanted(portFailure.LogText());
            // Every failed request says so where the user looks, also one from another
            // program that shows no alert.
            SetStatusMessage(portFailure.Message(), true);
            return false;
        }

        if (CurrentLocation().changeVolume)
            SetCallVolume();

        callLineDue = CallLine{label, dialString};
        AroundCallActions& actions = AroundCallActions::Current();
        callPause = CallPause::None;
        if (CurrentLocation().pauseiTunesIfPlaying) {
            callPause = CallPause::Asked;
            actions.iTunesPause();
        }
        if (CurrentLocation().awayiChatIfConnected)
            actions.iChatAway();

        // Touch tones are played at the dialling volume: they wait for the sound server
        // to have set it. A modem's own speaker does not follow the system volume.
        if (!modem && CallVolumeBeingSet()) {
            StartTonesAtCallVolume(dialString);
        } else {
            mainDialer->Dial(dialString);
            // Tones that never started leave no call behind: the caller reports it as it
            // reports a port that would not open.
            if (!modem && !mainDialer->SpeakerIsPlaying()) {
                lastFailure = DialFailure::SoundOutput;
                HangUpPhone(kNoSoundOutput);
                return false;
            }
        }

        if (modem) {
            ShowModemCall(dialString);
        } else if (CallChangedOtherPrograms()) {
            // The program sees no end of a tone call: the panel waits for the user's word.
            actions.ShowRestartPanel();
        } else {
            tonePanelDue = CurrentLocation().pauseiTunesIfPlaying;
        }
        return true;
    });
}

void HangUpPhone()
{
    ExceptionHandler::Guarded("Globals.HangUpPhone", [] {
        CallEnds();
        const bool mobile = CallIsMobile();
        HangUpDialer();
        CallSession::Current().Enter(CallSession::State::Idle);
        MenuIconChanger.reset();
        sf.reset();
        SetStatusIdle();
        DialButtonAtRest();
        if (CallChangedOtherPrograms()) {
            // On a land line the user may still hold the handset; a mobile call is over.
            if (mobile)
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
    CallEnds();
    HangUpDialer();
    LogEventIfWanted(reason);
    CallSession::Current().Enter(CallSession::State::Idle);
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
        if (ModemBusy())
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

void OtherProgramsChangedLate()
{
    if (std::exchange(tonePanelDue, false)) {
        if (CallChangedOtherPrograms())
            AroundCallActions::Current().ShowRestartPanel();
        return;
    }
    if (std::exchange(callPause, CallPause::None) == CallPause::CallEnded)
        RestoreOtherPrograms();
}

void SetHangUpListener(HangUpListener listener)
{
    Listener() = std::move(listener);
}

} // namespace Globals
