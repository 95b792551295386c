#include "dialing/Dialer.h"

#include "dialing/CallControl.h"
#include "dialing/CallSession.h"
#include "dialing/CallStatus.h"
#include "dialing/CallVolume.h"
#include "dialing/DTMFplayer.h"
#include "dialing/LocationPort.h"
#include "dialing/LogModule.h"
#include "dialing/PortCloseDelay.h"
#include "platform/windows/PlainMessageBox.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// How long a command line may take to leave the port (a 60-byte line needs about 60 ms at
// 9600 bit/s): a modem that holds it (CTS low, XOFF) gets its time for the answer from then
// on, and a port being closed lets the line go.
constexpr int kWriteTimeoutMs = 2000;
// Input that never forms an answer is cut back to its last bytes once it grows past this,
// keeping the start of an answer that may still be arriving.
constexpr qsizetype kMaxPendingInput = 4096;
constexpr qsizetype kKeptPendingInput = 256;

// What the user is told when a call ends on the modem's silence, its disconnection or a
// data line.
const QString kNoAnswer = QStringLiteral("The modem does not answer.");
// The modem took the initialisation but gave the dial no result within the time its
// dialling and carrier wait can take.
const QString kNoResult = QStringLiteral("The modem gave no result for the call.");
const QString kDisconnected = QStringLiteral("The modem was disconnected.");
const QString kDataLine = QStringLiteral("A data line answered.");
const QString kBrokenOff = QStringLiteral("The dial was broken off before the number was dialled.");
const QString kOtherProgram = QStringLiteral("Another program may be using the modem port.");
// The modem answered neither the hang-up nor a command after it: it may have gone into data
// mode unseen, and only the drop of DTR is sure to hang it up.
const QString kSilentAfterHangUp =
    QStringLiteral("The modem did not answer after the hang-up: its port was closed to hang it up.");

// The shortest time a modem takes for a digit: a tone pair and its gap of at least 50 ms
// each (S11), or one pulse of 100 ms.
constexpr qint64 kMinDigitMs = 100;

// Text from the modem as it may stand in the status line and the log: printable ASCII, and
// no more of it than a line holds.
QString Printable(const QString& text)
{
    constexpr qsizetype kMaxLength = 80;
    QString kept;
    for (QChar c : text) {
        if (kept.size() == kMaxLength)
            break;
        if (c.unicode() >= 32 && c.unicode() < 127)
            kept.append(c);
    }
    return kept.trimmed();
}

// The mobile equipment errors of a phone that a dial command meets most, in words.
const char* EquipmentErrorWords(int code)
{
    switch (code) {
    case 0: return "Phone failure.";
    case 1: return "No connection to the phone.";
    case 3: return "Operation not allowed.";
    case 4: return "Operation not supported.";
    case 5: return "PH-SIM PIN required.";
    case 10: return "SIM not inserted.";
    case 11: return "SIM PIN required.";
    case 12: return "SIM PUK required.";
    case 13: return "SIM failure.";
    case 14: return "SIM busy.";
    case 15: return "SIM wrong.";
    case 16: return "Incorrect password.";
    case 30: return "No network service.";
    case 31: return "Network timeout.";
    case 32: return "Network not allowed, emergency calls only.";
    default: return nullptr;
    }
}

// A failing port in words: a device that went away, or what the system says went wrong.
QString PortErrorWords(bool deviceGone, const QString& systemReason)
{
    if (deviceGone)
        return kDisconnected;
    QString reason = Printable(systemReason);
    if (reason.isEmpty())
        return QStringLiteral("The modem port failed.");
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("The modem port failed: ") + reason;
}

// Counts the running handlers of a dialler for as long as it lives on the stack.
class HandlerScope {
public:
    explicit HandlerScope(int& depth) : depth(depth) { ++depth; }
    ~HandlerScope() { --depth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    int& depth;
};

// Line ends and other control characters would end or corrupt the command line.
QString WithoutControlCharacters(const QString& number)
{
    QString kept;
    kept.reserve(number.size());
    for (QChar c : number) {
        if (c.unicode() >= 32 && c.unicode() != 127)
            kept.append(c);
    }
    return kept;
}

qint64 FieldCount(const QString& text, QChar separator)
{
    return text.isEmpty() ? 0 : text.count(separator) + 1;
}

// A field of a time text read as a number: whatever number stands at its start, with the
// fraction dropped; no number reads 0.
qint64 WholeNumberAtStart(const QString& field)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(field);
    if (!match.hasMatch())
        return 0;
    const double value = std::trunc(match.captured(1).toDouble());
    constexpr double limit = 1e15;
    return qint64(std::clamp(value, -limit, limit));
}

bool Holds(const QString& text, const char* keyword)
{
    return text.contains(QLatin1String(keyword), Qt::CaseInsensitive);
}

// What the modem did after its call had ended (a data line answered, it fell silent) is told
// once the event that found it is over, beside whatever the end of the call showed; a call
// running by then keeps its status line.
void TellLater(const QString& words, bool logEvents)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [words, logEvents] {
        if (logEvents)
            LogModule::LogEvent(words);
        if (!CallSession::Current().UnderWay())
            Globals::SetStatusMessage(words, true);
    });
}

// A numeric result code (ATV0) on a line of its own: the number, then CR. RING (2) is
// left out, as its word is: it is read together with the answer that follows it.
const QRegularExpression& NumericResult()
{
    static const QRegularExpression code(QStringLiteral("(^|[\r\n])(0|1|[3-9]|[1-9][0-9])\r"));
    return code;
}

// The words of the numeric result codes of V.250 and of the common chipsets: 5 and 9 and
// above are CONNECT at one speed or another.
const char* WordOfResultCode(int code)
{
    switch (code) {
    case 0: return "OK";
    case 3: return "NO CARRIER";
    case 4: return "ERROR";
    case 6: return "NO DIALTONE";
    case 7: return "BUSY";
    case 8: return "NO ANSWER";
    default: return "CONNECT";
    }
}

// The answers with which a modem ends a dial: it is on hook again.
bool EndsTheDial(const QString& answer)
{
    return Holds(answer, "BUSY") || Holds(answer, "DELAYED") || Holds(answer, "NO DIALTONE")
           || Holds(answer, "ERROR") || Holds(answer, "NO CARRIER") || Holds(answer, "NO ANSWER");
}

} // namespace

int Dialer::AnswerTimeoutMs = 5000;
int Dialer::HangUpQuietMs = 400;
int Dialer::GuardMs = 1200;

Dialer::Dialer(QObject* parent) : QObject(parent), port(new SerialPort(this))
{
    connect(port, &SerialPort::DataAvailable, this, &Dialer::Event_DataAvailable);
    connect(port, &SerialPort::ErrorOccurred, this, &Dialer::Event_Error);
    connect(port, &SerialPort::Sent, this, &Dialer::Event_Sent);
    waitTimer.setSingleShot(true);
    connect(&waitTimer, &QTimer::timeout, this, &Dialer::Event_WaitOver);
}

Dialer::~Dialer()
{
    ExceptionHandler::Guarded("Dialer.~Dialer", [&] {
        if (Opened)
            ClosePort(true);
        // A hang-up still on its way to the modem goes out after this dialler.
        if (port->IsClosing()) {
            port->setParent(nullptr);
            port->DeleteWhenClosed();
        }
    });
}

bool Dialer::Init()
{
    return ExceptionHandler::Guarded("Dialer.Init", [&] {
        callLocation = Checked::At(Preferences::Locations, Preferences::cl);
        const Location& location = *callLocation;
        modemLine = location.modemPort >= 1;
        if (!modemLine)
            return true;
        if (Opened && port->IsOpen() && !port->DeviceGone())
            return true;
        // A kept port whose device vanished or failed (the port may have closed itself
        // already) is opened afresh instead of dialling nowhere; a device that is gone
        // does not open. The modem behind a port opened afresh may have been replugged or
        // reset, so it is set up again.
        Opened = false;
        Inited = false;
        awaiting = Awaiting::Nothing;
        waitTimer.stop();
        // Each call finds the port by the name stored now: a port chosen since the last
        // call is the one this call uses.
        openedPort = CallSession::Current().ResolvePort(location);
        // A named port that is not there is told as such: no other port stands in for it.
        if (!openedPort) {
            portFailure = location.modemPortName.isEmpty()
                              ? ModemPortFailure()
                              : ModemPortFailure::NotConnected(location.modemPortName);
            return false;
        }
        SerialPort::Settings settings;
        settings.baudRate = 9600;
        settings.dataBits = 8;
        settings.ctsFlowControl = true;
        settings.dtrFlowControl = true;
        settings.xonXoffFlowControl = true;
        settings.parity = SerialPort::Parity::None;
        // 8N1, the framing every Hayes modem expects; a serial line here offers one or two
        // stop bits, nothing between.
        settings.stopBits = SerialPort::StopBits::One;
        Opened = port->Open(openedPort->systemLocation, settings);
        if (!Opened) {
            portFailure = ModemPortFailure::OfOpen(openedPort->name, port->LastOpenFailure());
            return false;
        }
        // What waits in the port is an answer to another opener's command, or one the
        // modem kept from before: none of it belongs to this call.
        port->DiscardInput();
        strayAnswer = false;
        // A port this program closed a moment ago gets the quiet a serial line's close
        // gives it before the first command line: the modem may still carry out the line
        // before, and would lose this call's line or answer the old one after it.
        // DTR stays dropped meanwhile, as if the port were still closed.
        const QString& path = openedPort->systemLocation;
        oldAnswersOwed = PortCloseDelay::AnswersOwed(path);
        if (const qint64 quiet = PortCloseDelay::QuietLeftMs(path); quiet > 0) {
            port->SetDataTerminalReady(false);
            dtrHeldLow = true;
            Settle(int(quiet));
        }
        return true;
    });
}

void Dialer::Dial(const QString& number)
{
    ExceptionHandler::Guarded("Dialer.Dial", [&] {
        numToDial = WithoutControlCharacters(number);
        const Location& location = CallLocation();
        if (!modemLine) {
            dtmf = std::make_unique<DTMFplayer>();
            dtmf->ToneDuration = location.DTMFToneDuration;
            dtmf->SilenceDuration = location.DTMFPauseDuration;
            dtmf->CallChangedVolume = Globals::CallVolumeChanged;
            dtmf->Play(number);
            if (const SoundOutput* output = dtmf->Output()) {
                connect(output, &SoundOutput::finished, this, &Dialer::TonesFinished,
                        Qt::UniqueConnection);
            }
            if (dtmf->isPlaying()) {
                CallSession::Current().Enter(CallSession::State::Dialling);
                emit DialStarted();
            }
            return;
        }
        dialInProgress = true;
        callAnswered = false;
        strayAnswer = false;
        onHookAlready = false;
        callMobile = location.isMobile;
        CallSession::Current().Enter(CallSession::State::Initialising);
        if (awaiting == Awaiting::HangUpSettling || leavingAfterCall)
            commandWaiting = true;
        else
            SendFirstCommand();
    });
}

void Dialer::SendFirstCommand()
{
    if (Inited)
        SendDialCommand();
    else
        SendInitString();
}

void Dialer::TonesFinished()
{
    CallSession& session = CallSession::Current();
    if (Globals::mainDialer.get() == this && session.CurrentState() == CallSession::State::Dialling)
        session.Enter(CallSession::State::Idle);
}

bool Dialer::PortIsOpen() const
{
    return Opened && port->IsOpen();
}

bool Dialer::HangUp()
{
    return ExceptionHandler::Guarded("Dialer.HangUp", [&] {
        if (!modemLine) {
            if (dtmf)
                dtmf->Stop();
            return true;
        }
        huTimer.reset();
        const bool keep = CallSession::Current().KeepsDialer();
        // A CONNECT that has arrived and not been read yet puts the modem in data mode as
        // much as one the call has seen: the hang-up is decided on what the port holds now.
        bool dataLine = ModemInDataMode();
        if (Opened && !portFailed && !dataLine) {
            port->ReadWaiting();
            dataLine = Holds(InWords(QString::fromLatin1(port->Peek())), "CONNECT");
        }
        if (dataLine && Opened && !portFailed)
            TellLater(kDataLine, CallLocation().LogEvents);
        // A modem in data mode would pass a hang-up byte on to the far end as data; closing
        // the port drops DTR, which hangs it up, also on a kept port. A failed port takes no
        // more bytes.
        const bool dropLine = dataLine || portFailed;
        // A command line sent during the modem's last answer would be lost or carried out
        // afterwards: a call still waiting for that answer goes on waiting for it.
        const bool settling = awaiting == Awaiting::HangUpSettling;
        const bool resetRuns = awaiting == Awaiting::InitAnswer;
        awaiting = Awaiting::Nothing;
        waitTimer.stop();
        commandWaiting = false;
        const bool wasDialling = dialInProgress;
        leavingAfterCall = false;
        const bool sendHangUp = Opened && !dropLine && !onHookAlready && (wasDialling || !settling);
        // The hang-up is the running call's own: ESC stops a land-line modem's dial, a phone
        // ends its call on ATH, whatever location is current now.
        if (sendHangUp) {
            port->Write(callMobile ? QByteArray("ATH\r") : QByteArray("\x1b"));
            Leaving();
            // ESC stops a land line's dial at once, and a phone answers ATH once the network
            // has let its call go: the answers come within the quiet after a close, or not
            // at all. A reset that the modem carries out goes on, and its answer stays due.
            if (!resetRuns)
                AnswersDueWithin(PortCloseDelay::QuietMs);
        }
        dialInProgress = false;
        onHookAlready = false;
        oldAnswersOwed = 0;
        if (Opened) {
            if (dropLine)
                DropLine();
            else if (!keep)
                // The hang-up has to reach the modem before the port closes.
                ClosePort(true);
            else if (sendHangUp || settling)
                // A modem still busy with a command or a dial answers the hang-up once it
                // has stopped; one on hook answers an ESC with nothing.
                SettleAfterHangUp(settling || (wasDialling && !callAnswered));
        }
        portFailed = false;
        return true;
    });
}

bool Dialer::SpeakerIsPlaying() const
{
    return ExceptionHandler::Guarded("Dialer.SpeakerIsPlaying",
                                     [&] { return dtmf && dtmf->isPlaying(); });
}

void Dialer::SendInitString()
{
    ExceptionHandler::Guarded("Dialer.SendInitString", [&] {
        const Location& location = CallLocation();
        carrierWait = CarrierWait(location, numToDial);
        sentInitLine = InitLine(location, numToDial);
        WriteLine(sentInitLine);
        Await(Awaiting::InitAnswer, AnswerTimeoutMs);
    });
}

qint32 Dialer::CarrierWait(const Location& location, const QString& number)
{
    if (location.SoftHangup)
        return 255;
    // S7 is a one-byte register.
    return qint32(std::clamp<qint64>(
        qint64(location.HangupDelay) * FieldCount(number, QLatin1Char('&')), 0, 255));
}

QByteArray Dialer::InitLine(const Location& location, const QString& number)
{
    QByteArray line = "AT&FE0";
    if (!location.isMobile) {
        line += "S0=0S6=2";
        const QByteArray wait = QByteArray::number(CarrierWait(location, number));
        if (location.SoftHangup)
            line += "S7=" + wait + "S8=2S9=0S10=255";
        else
            line += "S7=" + wait + "S8=2S9=255";
        line += "S29=" + QByteArray::number(location.FlashDuration / 10);
        line += location.WaitDialTone ? "X4" : "X3";
        switch (location.SoundVolume) {
        case 0: line += "M0"; break;
        case 1: line += "M2L1"; break;
        case 2: line += "M2L2"; break;
        case 3: line += "M2L3"; break;
        default: break;
        }
    }
    line += '\r';
    return line;
}

void Dialer::SendDialCommand()
{
    ExceptionHandler::Guarded("Dialer.SendDialCommand", [&] {
        const Location& location = CallLocation();
        QByteArray line = "ATD";
        if (location.isMobile) {
            line += numToDial.toUtf8() + ';';
        } else {
            line += location.PulseDialing ? 'P' : 'T';
            if (location.NoCallTone)
                line += '^';
            line += numToDial.toUtf8();
        }
        line += '\r';
        WriteLine(line);
        dialInProgress = true;
        callAnswered = false;
        dialSentAt.start();
        CallSession& session = CallSession::Current();
        session.Enter(location.isMobile || location.SoftHangup ? CallSession::State::WaitingForUser
                                                               : CallSession::State::Dialling);
        if (location.isMobile) {
            // A phone may hold its answer until the far end picks up, and the user ends the
            // call: nothing is waited for, but a refusal still ends it.
            awaiting = Awaiting::Nothing;
            waitTimer.stop();
        } else if (location.SoftHangup) {
            awaiting = Awaiting::Nothing;
            waitTimer.stop();
            huTimer.reset(new HangupTimer(
                SoftHangupDelay(numToDial, location.WaitDialTone, location.HangupDelay,
                                location.PulseDialing),
                this));
        } else {
            // The modem gives the call up with NO CARRIER once its carrier wait is over;
            // common chipsets start that wait again when they hear an answer tone, so a
            // data line that answers late still gets its CONNECT in.
            Await(Awaiting::DialAnswer,
                  (qint64(DialAnswerDelay(numToDial, location.PulseDialing, carrierWait))
                   + std::max(carrierWait, 0))
                          * 1000
                      + AnswerTimeoutMs);
        }
        emit DialStarted();
    });
}

void Dialer::Await(Awaiting what, qint64 msecs)
{
    awaiting = what;
    awaitMs = int(std::clamp<qint64>(msecs, 0, std::numeric_limits<int>::max()));
    // A wait that follows a line counts from the moment the line has left the port.
    if (lineLeaving)
        waitTimer.stop();
    else
        waitTimer.start(awaitMs);
}

bool Dialer::ModemInDataMode() const
{
    return awaiting == Awaiting::QuietBeforeEscape || awaiting == Awaiting::QuietAfterEscape
           || awaiting == Awaiting::HangUpAnswer;
}

void Dialer::ClosePort(bool whenSent)
{
    // A modem whose port is opened again may have been replugged or reset meanwhile.
    Opened = false;
    Inited = false;
    leavingAfterCall = false;
    dtrHeldLow = false;
    lineLeaving = false;
    const qint64 answerLeft = answersOwed > 0 ? answerWindowMs - answerDueFor.elapsed() : 0;
    PortCloseDelay::Closed(port->SystemLocation(), answersOwed, std::max<qint64>(answerLeft, 0));
    answersOwed = 0;
    if (whenSent)
        port->CloseWhenSent(kWriteTimeoutMs);
    else
        port->Close();
}

void Dialer::DropLine()
{
    // Closing the port drops DTR, which hangs up a modem in data mode; no answer follows.
    answersOwed = 0;
    ClosePort();
}

void Dialer::WriteLine(const QByteArray& line)
{
    // An answer counts only when it comes after its command: whatever came before is
    // dropped.
    port->DiscardInput();
    Send(line);
}

void Dialer::Send(const QByteArray& bytes)
{
    port->Write(bytes);
    Leaving();
    LineSent(AnswerTimeoutMs);
}

void Dialer::Leaving()
{
    // A port that has failed sends nothing more, and tells of its failure instead.
    lineLeaving = port->IsOpen();
    if (lineLeaving)
        port->AwaitSent(kWriteTimeoutMs);
}

void Dialer::Event_Sent()
{
    const HandlerScope scope(handlerDepth);
    ExceptionHandler::Guarded("Dialer.Sent", [&] {
        // Sent or not by now (a modem that holds the line past the bound gets it later),
        // the waits that follow the line begin.
        lineLeaving = false;
        if (answersOwed > 0)
            answerDueFor.start();
        if (awaiting == Awaiting::HangUpSettling)
            settlingSince.start();
        if (awaiting != Awaiting::Nothing && !waitTimer.isActive())
            waitTimer.start(awaitMs);
    });
}

void Dialer::LineSent(qint64 windowMs)
{
    ++answersOwed;
    AnswersDueWithin(windowMs);
}

void Dialer::AnswersDueWithin(qint64 windowMs)
{
    answerWindowMs = windowMs;
    answerDueFor.start();
}

const Location& Dialer::CallLocation() const
{
    return callLocation ? *callLocation : Preferences::CurrentLocation();
}

bool Dialer::GoesOnInto(const Location& location, const QString& number) const
{
    // A dialler without an open port opens the port of the call's location anew.
    if (!location.KeepModemPortBusy)
        return false;
    if (!PortIsOpen() || !openedPort)
        return true;
    const std::optional<SerialPortCatalog::Port> stored = Globals::LocationPort(location);
    if (!stored || stored->systemLocation != openedPort->systemLocation)
        return false;
    return sentInitLine.isEmpty() || sentInitLine == InitLine(location, WithoutControlCharacters(number));
}

void Dialer::KeepAnsweringPort()
{
    // The location may have been removed, or given another port, since the call began:
    // the name is kept only where it names the port the call opened.
    if (!callLocation || !Preferences::Locations.contains(callLocation) || !openedPort)
        return;
    const std::optional<SerialPortCatalog::Port> stored = Globals::LocationPort(*callLocation);
    if (stored && stored->systemLocation == openedPort->systemLocation)
        Globals::KeepAnsweringPort(*callLocation, port->SystemLocation());
}

qint32 Dialer::SoftHangupDelay(const QString& number, bool waitDialTone, qint32 hangupDelay,
                               bool pulseDialing)
{
    float amount = waitDialTone ? 4.5f : 5.5f;
    for (QChar c : number) {
        double step = 0.2;
        if (c == QLatin1Char(',') || c == QLatin1Char('!'))
            step = 2.0;
        else if (c == QLatin1Char('&') || c == QLatin1Char('@'))
            step = double(std::max(hangupDelay, 0));
        else if (pulseDialing && c.isDigit())
            step = 2.0;
        amount = float(double(amount) + step);
    }
    const double seconds = double(hangupDelay) + double(amount);
    return qint32(std::clamp(seconds, double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

qint32 Dialer::DialAnswerDelay(const QString& number, bool pulseDialing, qint32 carrierWait)
{
    // In tenths of a second: the modem waits S6 (2 s) for the dial tone, S8 (2 s) at each
    // pause, about as long for a flash, up to S7 for a calling-card tone, and dials a digit
    // by tone in well under 0.2 s, by pulses in under 2 s.
    const qint64 carrierTenths = qint64(std::max(carrierWait, 0)) * 10;
    qint64 tenths = 20 + carrierTenths;
    for (QChar c : number) {
        if (c == QLatin1Char(',') || c == QLatin1Char('!'))
            tenths += 20;
        else if (c == QLatin1Char('&') || c == QLatin1Char('@'))
            tenths += carrierTenths;
        else
            tenths += pulseDialing ? 20 : 2;
    }
    return qint32(std::min<qint64>((tenths + 9) / 10, std::numeric_limits<qint32>::max()));
}

QString Dialer::ErrorAnswerWords(const QString& answer)
{
    return ExceptionHandler::Guarded("Dialer.ErrorAnswerWords", [&] {
        static const QRegularExpression extended(
            QStringLiteral("\\+CM([ES]) ERROR:?([^\\r\\n]*)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = extended.match(answer);
        if (!match.hasMatch())
            return QStringLiteral("ERROR.");
        const QString detail = Printable(match.captured(2));
        bool isNumber = false;
        const int code = detail.toInt(&isNumber);
        if (isNumber && match.captured(1).compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
            if (const char* words = EquipmentErrorWords(code))
                return QString::fromLatin1(words);
        }
        // A phone that words its errors itself is quoted; a number without words is told
        // as the phone said it.
        if (!isNumber && !detail.isEmpty()) {
            QString words = detail;
            words[0] = words[0].toUpper();
            return words.endsWith(QLatin1Char('.')) ? words : words + QLatin1Char('.');
        }
        return Printable(match.captured(0)) + QLatin1Char('.');
    });
}

qsizetype Dialer::CheckComplete(const QByteArray& text)
{
    return ExceptionHandler::Guarded("Dialer.CheckComplete", [&]() -> qsizetype {
        const QByteArray upper = text.toUpper();
        static const char* const answers[] = {"OK\r\n",        "ERROR\r\n",
                                              "NO CARRIER\r\n", "NO ANSWER\r\n",
                                              "NO DIALTONE\r\n", "BUSY\r\n"};
        for (const char* answer : answers) {
            const qsizetype at = upper.indexOf(answer);
            if (at >= 0)
                return at + qsizetype(qstrlen(answer));
        }
        // Answers that carry a value run to their line end, which has to arrive first.
        static const char* const answersWithValue[] = {"DELAYED", "+CME ERROR", "+CMS ERROR",
                                                       "CONNECT"};
        for (const char* answer : answersWithValue) {
            const qsizetype at = upper.indexOf(answer);
            if (at < 0)
                continue;
            const qsizetype end = upper.indexOf("\r\n", at + qsizetype(qstrlen(answer)));
            return end < 0 ? 0 : end + 2;
        }
        const QRegularExpressionMatch numeric = NumericResult().match(QString::fromLatin1(text));
        return numeric.hasMatch() ? numeric.capturedEnd() : 0;
    });
}

QString Dialer::InWords(const QString& answer)
{
    return ExceptionHandler::Guarded("Dialer.InWords", [&] {
        QString words = answer;
        QRegularExpressionMatch match;
        qsizetype from = 0;
        while ((match = NumericResult().match(words, from)).hasMatch()) {
            const QString word = QString::fromLatin1(WordOfResultCode(match.captured(2).toInt()))
                                 + QStringLiteral("\r\n");
            words.replace(match.capturedStart(2), match.capturedEnd() - match.capturedStart(2), word);
            from = match.capturedStart(2) + word.size();
        }
        return words;
    });
}

void Dialer::Event_DataAvailable()
{
    const HandlerScope scope(handlerDepth);
    ExceptionHandler::Guarded("Dialer.DataAvailable", [&] {
        const QByteArray input = port->Peek();
        if (awaiting == Awaiting::HangUpSettling) {
            SettlingInput(input);
            return;
        }
        const qsizetype complete = CheckComplete(input);
        if (complete == 0) {
            if (input.size() > kMaxPendingInput)
                port->Read(input.size() - kKeptPendingInput);
            return;
        }
        answersOwed = std::max(answersOwed - 1, 0);
        HandleAnswer(InWords(QString::fromLatin1(port->Read(complete))));
        // The port reports new input only; answers that came in together with this one
        // get an event of their own.
        if (port->IsOpen() && CheckComplete(port->Peek()) > 0)
            QMetaObject::invokeMethod(this, &Dialer::Event_DataAvailable, Qt::QueuedConnection);
    });
}

void Dialer::HandleAnswer(const QString& answer)
{
    if (ModemInDataMode()) {
        // Whatever the modem says after "ATH" shows it back in command mode and on hook;
        // what came before was the far end's data and the answer to the escape.
        if (awaiting == Awaiting::HangUpAnswer) {
            awaiting = Awaiting::Nothing;
            waitTimer.stop();
            if (leavingAfterCall) {
                LeftDataLineAfterCall(true);
                return;
            }
            onHookAlready = true;
            Globals::HangUpPhone(kDataLine);
        }
        return;
    }
    if (!Inited) {
        // Only the answer to this dialler's initialisation line counts: one that comes
        // after a hang-up, or that ends somebody else's command, must not start dialling.
        if (awaiting != Awaiting::InitAnswer) {
            strayAnswer = true;
        } else if (oldAnswersOwed > 0) {
            --oldAnswersOwed;
            // The answer may be the one to the line sent before the port was last closed,
            // while the modem lost this line or still carries it out: the line goes again,
            // and only the answer that follows it counts.
            SendInitString();
        } else if (Holds(answer, "OK")) {
            Inited = true;
            KeepAnsweringPort();
            SendDialCommand();
        } else if (Holds(answer, "ERROR")) {
            awaiting = Awaiting::Nothing;
            waitTimer.stop();
            callAnswered = true;
            EndCall(ErrorAnswerWords(answer));
        } else {
            strayAnswer = true;
        }
        return;
    }
    if (!dialInProgress) {
        strayAnswer = true;
        return;
    }
    // A modem answers a dial command with OK only once it has dialled: an OK sooner than
    // that ends somebody else's command.
    if (awaiting == Awaiting::DialAnswer && SoonerThanTheDial() && !EndsTheDial(answer)
        && !Holds(answer, "CONNECT")) {
        strayAnswer = true;
        return;
    }
    huTimer.reset();
    callAnswered = EndsTheDial(answer);
    // Only the dial's result ends the wait for it. An answer that ends nothing, such as
    // OK (which may answer another program's command just as well), leaves the call to
    // the user until then: the call shown ends in its time also when another reader took
    // the result.
    if (awaiting == Awaiting::DialAnswer && (callAnswered || Holds(answer, "CONNECT"))) {
        awaiting = Awaiting::Nothing;
        waitTimer.stop();
    }
    if (Holds(answer, "BUSY")) {
        Globals::HangUpPhone(QStringLiteral("Busy."));
    } else if (Holds(answer, "DELAYED")) {
        const qsizetype keyword = answer.indexOf(QLatin1String("DELAYED"), 0, Qt::CaseInsensitive);
        const qsizetype start = keyword + 8;
        const qsizetype end = answer.indexOf(QLatin1String("\r\n"), keyword + 7);
        const QString delay = end > start ? answer.mid(start, end - start) : QString();
        Globals::HangUpPhone(QStringLiteral("Call delayed by ") + FormatTime(delay));
    } else if (Holds(answer, "NO DIALTONE")) {
        Globals::HangUpPhone(QStringLiteral("No dialtone detected."));
    } else if (Holds(answer, "ERROR")) {
        Globals::HangUpPhone(ErrorAnswerWords(answer));
    } else if (Holds(answer, "CONNECT")) {
        LeaveDataLine();
    } else if (Holds(answer, "NO CARRIER") || Holds(answer, "NO ANSWER")) {
        // Given up before the number could have been dialled, with answers on the line
        // that no command of this call asked for: another program's line broke it off.
        if (strayAnswer && SoonerThanTheDial())
            EndCall(kBrokenOff);
        else
            Globals::HangUpPhone();
    } else {
        CallSession::Current().Enter(CallSession::State::WaitingForUser);
    }
}

bool Dialer::SoonerThanTheDial() const
{
    if (callMobile || !dialSentAt.isValid())
        return false;
    qint64 digits = 0;
    for (QChar c : numToDial) {
        if (c.isDigit() || c == QLatin1Char('*') || c == QLatin1Char('#'))
            ++digits;
    }
    return dialSentAt.elapsed() < digits * kMinDigitMs;
}

void Dialer::EndCall(const QString& reason)
{
    Globals::HangUpPhone(strayAnswer ? reason + QLatin1Char(' ') + kOtherProgram : reason);
}

void Dialer::SettleAfterHangUp(bool answerDue)
{
    Settle(answerDue ? AnswerTimeoutMs : HangUpQuietMs);
    // A modem that owes the hang-up an answer and gives none may have gone into data mode
    // meanwhile (its CONNECT crossed the hang-up unseen): asked a command, it shows whether
    // it listens.
    afterSilence = answerDue ? AfterSilence::AskModem : AfterSilence::Nothing;
}

void Dialer::Settle(int quietMs)
{
    settlingSince.start();
    settlingQuietMs = quietMs;
    afterSilence = AfterSilence::Nothing;
    Await(Awaiting::HangUpSettling, settlingQuietMs);
}

void Dialer::AskModem()
{
    WriteLine("AT\r");
    Settle(AnswerTimeoutMs);
    afterSilence = AfterSilence::DropLine;
}

void Dialer::SettlingOver()
{
    switch (afterSilence) {
    case AfterSilence::Nothing:
        EndSettling();
        break;
    case AfterSilence::AskModem:
        // DTR held dropped since the port opened has hung the modem up already.
        if (dtrHeldLow)
            EndSettling();
        else
            AskModem();
        break;
    case AfterSilence::DropLine:
        // A modem that answers no command may be in data mode, with whatever is sent passed
        // on to the far end: the port is closed, which drops DTR and hangs it up.
        awaiting = Awaiting::Nothing;
        afterSilence = AfterSilence::Nothing;
        DropLine();
        if (std::exchange(commandWaiting, false))
            EndCall(kSilentAfterHangUp);
        else
            TellLater(kSilentAfterHangUp, CallLocation().LogEvents);
        break;
    }
}

void Dialer::SettlingInput(const QByteArray& input)
{
    // A modem that went off hook into data mode at the last moment (its CONNECT crossed
    // the hang-up) takes no command any more: it is hung up as a data line.
    if (Holds(InWords(QString::fromLatin1(input)), "CONNECT")) {
        LeaveDataLineAfterCall();
        return;
    }
    // The quiet after a close ends early once every answer the modem still owed to the
    // lines before it has come.
    if (dtrHeldLow) {
        if (oldAnswersOwed == 0)
            return;
        for (qsizetype complete; oldAnswersOwed > 0 && (complete = CheckComplete(port->Peek())) > 0;) {
            port->Read(complete);
            --oldAnswersOwed;
        }
        if (oldAnswersOwed == 0)
            EndSettling();
        return;
    }
    // The modem's answer to the hang-up ends the wait; bytes of an answer still coming
    // keep it going, for as long as an answer may take.
    if (CheckComplete(input) > 0) {
        answersOwed = 0;
        EndSettling();
        return;
    }
    if (input.size() > kMaxPendingInput)
        port->Read(input.size() - kKeptPendingInput);
    if (lineLeaving)
        return;
    const qint64 left = AnswerTimeoutMs - settlingSince.elapsed();
    if (left <= 0)
        SettlingOver();
    else
        waitTimer.start(int(std::min<qint64>(settlingQuietMs, left)));
}

void Dialer::EndSettling()
{
    awaiting = Awaiting::Nothing;
    waitTimer.stop();
    if (std::exchange(dtrHeldLow, false))
        port->SetDataTerminalReady(true);
    port->DiscardInput();
    if (std::exchange(commandWaiting, false))
        SendFirstCommand();
}

void Dialer::LeaveDataLine()
{
    // A fax or data modem took the call and the modem is in data mode: the escape sequence
    // with its guard times brings it back to commands, then "ATH" puts it on hook.
    huTimer.reset();
    Await(Awaiting::QuietBeforeEscape, GuardMs);
}

void Dialer::LeaveDataLineAfterCall()
{
    LeaveDataLine();
    leavingAfterCall = true;
}

void Dialer::LeftDataLineAfterCall(bool onHook)
{
    leavingAfterCall = false;
    awaiting = Awaiting::Nothing;
    waitTimer.stop();
    const bool nextCallWaits = std::exchange(commandWaiting, false);
    if (!onHook) {
        // The call that waited for the line cannot be dialled on it.
        DropLine();
        if (nextCallWaits) {
            EndCall(kDataLine);
            return;
        }
    }
    TellLater(kDataLine, CallLocation().LogEvents);
    if (onHook) {
        port->DiscardInput();
        if (nextCallWaits)
            SendFirstCommand();
    }
}

void Dialer::Event_WaitOver()
{
    const HandlerScope scope(handlerDepth);
    ExceptionHandler::Guarded("Dialer.WaitOver", [&] {
        switch (awaiting) {
        case Awaiting::Nothing:
            break;
        case Awaiting::InitAnswer:
            awaiting = Awaiting::Nothing;
            EndCall(kNoAnswer);
            break;
        case Awaiting::DialAnswer:
            awaiting = Awaiting::Nothing;
            EndCall(kNoResult);
            break;
        case Awaiting::HangUpSettling:
            SettlingOver();
            break;
        case Awaiting::QuietBeforeEscape:
            Send("+++");
            // The quiet after the escape counts from the moment it has left.
            Await(Awaiting::QuietAfterEscape, GuardMs);
            break;
        case Awaiting::QuietAfterEscape:
            WriteLine("ATH\r");
            Await(Awaiting::HangUpAnswer, AnswerTimeoutMs);
            break;
        case Awaiting::HangUpAnswer:
            // The modem may still be in data mode: closing the port drops DTR, which hangs
            // it up.
            if (leavingAfterCall) {
                LeftDataLineAfterCall(false);
            } else {
                awaiting = Awaiting::Nothing;
                DropLine();
                Globals::HangUpPhone(kDataLine);
            }
            break;
        }
    });
}

void Dialer::Event_Error(int)
{
    // The port closes itself as soon as this returns, and more errors may be told before
    // the failure is: the words are taken now, while the port can still say what
    // happened, and told once.
    if (failurePending)
        return;
    failurePending = true;
    failureWords = PortErrorWords(port->DeviceGone(), port->ErrorText());
    QMetaObject::invokeMethod(this, &Dialer::PortFailed, Qt::QueuedConnection);
}

void Dialer::PortFailed()
{
    const HandlerScope scope(handlerDepth);
    ExceptionHandler::Guarded("Dialer.PortFailed", [&] {
        failurePending = false;
        if (!Opened)
            return;
        PlainMessageBox::Current().Show(failureWords);
        if (dialInProgress) {
            portFailed = true;
            EndCall(failureWords);
            return;
        }
        if (CallLocation().LogEvents)
            LogModule::LogEvent(failureWords);
        ClosePort();
    });
}

QString Dialer::FormatTime(const QString& text)
{
    return ExceptionHandler::Guarded("Dialer.FormatTime", [&] {
        const QStringList fields = text.split(QLatin1Char(':'));
        const qint64 h = fields.size() > 0 ? WholeNumberAtStart(fields.at(0)) : 0;
        const qint64 m = fields.size() > 1 ? WholeNumberAtStart(fields.at(1)) : 0;
        const qint64 s = fields.size() > 2 ? WholeNumberAtStart(fields.at(2)) : 0;
        auto count = [](qint64 n, const char* one, const char* many) {
            return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
        };
        QString result;
        if (h > 0) {
            result += count(h, "hour", "hours");
            if (m != 0 && s != 0)
                result += QStringLiteral(", ");
            else if (m != 0 || s != 0)
                result += QStringLiteral(" and ");
        }
        if (m > 0) {
            result += count(m, "minute", "minutes");
            if (s != 0)
                result += QStringLiteral(" and ");
        }
        if (s != 0)
            result += QString::number(s) + QLatin1String(s < 2 ? " second" : " seconds");
        result += QLatin1Char('.');
        return result;
    });
}
