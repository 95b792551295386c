#include "dialing/Dialer.h"

#include "dialing/CallControl.h"
#include "dialing/CallVolume.h"
#include "dialing/DTMFplayer.h"
#include "dialing/LocationPort.h"
#include "platform/PlainMessageBox.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How long a command line may take to leave the port (a 60-byte line needs about 60 ms at
// 9600 bit/s); a modem that holds CTS low must not hang the program.
constexpr int kWriteTimeoutMs = 2000;
// Input that never forms an answer is cut back to its last bytes once it grows past this,
// keeping the start of an answer that may still be arriving.
constexpr qsizetype kMaxPendingInput = 4096;
constexpr qsizetype kKeptPendingInput = 256;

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

} // namespace

Dialer::Dialer(QObject* parent) : QObject(parent), port(new SerialPort(this))
{
    connect(port, &SerialPort::DataAvailable, this, &Dialer::Event_DataAvailable);
    connect(port, &SerialPort::ErrorOccurred, this, &Dialer::Event_Error);
}

Dialer::~Dialer()
{
    ExceptionHandler::Guarded("Dialer.~Dialer", [&] {
        if (Opened)
            port->Close();
    });
}

bool Dialer::Init()
{
    return ExceptionHandler::Guarded("Dialer.Init", [&] {
        const Location& location = Preferences::CurrentLocation();
        if (location.modemPort < 1)
            return true;
        if (Opened && port->IsOpen() && !port->DeviceGone())
            return true;
        // A kept port whose device vanished or failed (the serial layer may have closed it
        // already) is opened afresh instead of dialling nowhere; a device that is gone
        // does not open.
        Opened = false;
        if (!Globals::DialerPort)
            Globals::DialerPort = Globals::LocationPort(location);
        // A named port that is not there is told as such: no other port stands in for it.
        if (!Globals::DialerPort) {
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
        Opened = port->Open(Globals::DialerPort->systemLocation, settings);
        if (!Opened)
            portFailure = ModemPortFailure::OfOpen(Globals::DialerPort->name, port->LastOpenFailure());
        return Opened;
    });
}

void Dialer::Dial(const QString& number)
{
    ExceptionHandler::Guarded("Dialer.Dial", [&] {
        numToDial = WithoutControlCharacters(number);
        const Location& location = Preferences::CurrentLocation();
        if (location.modemPort < 1) {
            dtmf = std::make_unique<DTMFplayer>();
            // A stored duration far outside what the settings offer would ask for gigabytes
            // of samples.
            dtmf->ToneDuration = std::clamp(location.DTMFToneDuration, Location::MinDTMFDuration,
                                            Location::MaxDTMFDuration);
            dtmf->SilenceDuration = std::clamp(location.DTMFPauseDuration, Location::MinDTMFDuration,
                                               Location::MaxDTMFDuration);
            dtmf->CallChangedVolume = Globals::CallVolumeChanged;
            dtmf->Play(number);
            return;
        }
        shownErrors.clear();
        if (Inited)
            SendDialCommand();
        else
            SendInitString();
    });
}

bool Dialer::HangUp()
{
    return ExceptionHandler::Guarded("Dialer.HangUp", [&] {
        const Location& location = Preferences::CurrentLocation();
        if (location.modemPort < 1) {
            if (dtmf)
                dtmf->Stop();
            return true;
        }
        huTimer.reset();
        initPending = false;
        if (Opened)
            port->Write(location.isMobile ? QByteArray("ATH\r") : QByteArray("\x1b"));
        dialInProgress = false;
        if (Opened) {
            // The hang-up has to reach the modem before the port closes, and a kept port
            // pushes out whatever is still queued.
            port->WaitWritten(kWriteTimeoutMs);
            if (!location.KeepModemPortBusy) {
                Opened = false;
                port->Close();
            }
        }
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
        const Location& location = Preferences::CurrentLocation();
        QByteArray line = "AT&FE0";
        if (!location.isMobile) {
            line += "S0=0S6=2";
            if (location.SoftHangup) {
                line += "S7=255S8=2S9=0S10=255";
            } else {
                // S7 is a one-byte register.
                const qint64 wait = std::clamp<qint64>(
                    qint64(location.HangupDelay) * FieldCount(numToDial, QLatin1Char('&')), 0,
                    255);
                line += "S7=" + QByteArray::number(wait) + "S8=2S9=255";
            }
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
        initPending = true;
        WriteLine(line);
    });
}

void Dialer::SendDialCommand()
{
    ExceptionHandler::Guarded("Dialer.SendDialCommand", [&] {
        const Location& location = Preferences::CurrentLocation();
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
        if (!location.isMobile && location.SoftHangup) {
            huTimer.reset(new HangupTimer(
                SoftHangupDelay(numToDial, location.WaitDialTone, location.HangupDelay), this));
        }
    });
}

void Dialer::WriteLine(const QByteArray& line)
{
    port->Write(line);
    port->WaitWritten(kWriteTimeoutMs);
}

qint32 Dialer::SoftHangupDelay(const QString& number, bool waitDialTone, qint32 hangupDelay)
{
    float amount = waitDialTone ? 4.5f : 5.5f;
    for (QChar c : number) {
        const double step = (c == QLatin1Char(',') || c == QLatin1Char('&')) ? 2.0 : 0.2;
        amount = float(double(amount) + step);
    }
    const double seconds = double(hangupDelay) + double(amount);
    return qint32(std::clamp(seconds, double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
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
        const qsizetype delayed = upper.indexOf("DELAYED");
        if (delayed < 0)
            return 0;
        const qsizetype end = upper.indexOf("\r\n", delayed + 7);
        return end < 0 ? 0 : end + 2;
    });
}

void Dialer::Event_DataAvailable()
{
    const HandlerScope scope(handlerDepth);
    ExceptionHandler::Guarded("Dialer.DataAvailable", [&] {
        const QByteArray input = port->Peek();
        const qsizetype complete = CheckComplete(input);
        if (complete == 0) {
            if (input.size() > kMaxPendingInput)
                port->Read(input.size() - kKeptPendingInput);
            return;
        }
        HandleAnswer(QString::fromLatin1(port->Read(complete)));
        // The serial layer reports new input only; answers that came in together with
        // this one get an event of their own.
        if (port->IsOpen() && CheckComplete(port->Peek()) > 0)
            QMetaObject::invokeMethod(this, &Dialer::Event_DataAvailable, Qt::QueuedConnection);
    });
}

void Dialer::HandleAnswer(const QString& answer)
{
    if (!Inited) {
        if (Holds(answer, "OK")) {
            Inited = true;
            // Only a call that waits for it gets its dial command: an answer that comes
            // after a hang-up must not start dialling.
            if (initPending) {
                initPending = false;
                SendDialCommand();
            }
        } else if (initPending && Holds(answer, "ERROR")) {
            initPending = false;
            Globals::HangUpPhone(QStringLiteral("ERROR."));
        }
        return;
    }
    huTimer.reset();
    if (Preferences::CurrentLocation().isMobile || !dialInProgress)
        return;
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
        Globals::HangUpPhone(QStringLiteral("ERROR."));
    } else if (Holds(answer, "NO CARRIER") || Holds(answer, "NO ANSWER")) {
        Globals::HangUpPhone();
    }
}

void Dialer::Event_Error(int code)
{
    // A vanished or failing device repeats its error; the user hears of each kind once.
    if (shownErrors.contains(code))
        return;
    shownErrors.insert(code);
    PlainMessageBox::Current().Show(QString::number(code));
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
