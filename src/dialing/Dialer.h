#pragma once

#include "dialing/HangupTimer.h"
#include "dialing/ModemPortFailure.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Location.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class DTMFplayer;
class SerialPort;

// The dialler of one call. With a modem in the call's location it speaks the Hayes AT
// dialogue on the location's serial port and ends the call on the modem's answers, on a
// modem that does not answer in time and on a failing port, through Globals::HangUpPhone;
// without one it plays the dial string as touch tones. The call's location is the one that
// was current when Init began the call: every setting of the call is read from it, also
// after the user has switched to another location.
class Dialer : public QObject {
    Q_OBJECT
public:
    explicit Dialer(QObject* parent = nullptr);
    ~Dialer() override;

    bool Init();
    void Dial(const QString& number);
    bool HangUp();
    bool SpeakerIsPlaying() const;
    // Why the last Init could not open the port.
    const ModemPortFailure& PortFailure() const { return portFailure; }
    // The port this dialler has open, and which one it is.
    bool PortIsOpen() const;
    const std::optional<SerialPortCatalog::Port>& OpenedPort() const { return openedPort; }
    // The location the running or last call was made for.
    const Location& CallLocation() const;
    // A call of number made for location may go on with this dialler: the location keeps
    // the port open, and this dialler has no port open (it opens the location's) or has
    // this location's stored port open, its modem set up with the line the location gives.
    bool GoesOnInto(const Location& location, const QString& number) const;

    // A modem call has begun (its first command line is out) and has not been hung up:
    // the window shows it as running from then on, so a hang-up request must reach it.
    bool dialInProgress = false;

    // How long the modem has for an answer: to the initialisation line, beyond the time its
    // dialling and carrier wait take, and to the hang-up of a data line. Tests shorten it.
    static int AnswerTimeoutMs;
    // The quiet that a modem in data mode needs before and after the escape sequence
    // (register S12 is 1 s on every Hayes modem after AT&F). Tests shorten it.
    static int GuardMs;
    // A modem that was told to hang up on a kept port answers at once or not at all (it
    // was on hook already): this much quiet ends the wait for its answer.
    static int HangUpQuietMs;

    // True while one of this dialler's own event handlers runs: releasing it then has to
    // wait until the handler has returned.
    bool IsHandlingEvent() const { return handlerDepth > 0; }

    // "1:02:03" -> "1 hour, 2 minutes and 3 seconds."
    static QString FormatTime(const QString& text);
    // The whole seconds after the dial command at which a land-line call is hung up: the
    // modem's dialling, counted as DialAnswerDelay counts it (hangupDelay seconds for each
    // wait for a calling-card tone), then hangupDelay.
    static qint32 SoftHangupDelay(const QString& number, bool waitDialTone, qint32 hangupDelay,
                                  bool pulseDialing);
    // The whole seconds a land-line modem may take before it answers a dial command: its
    // dialling, with up to carrierWait seconds (register S7) at each wait for a
    // calling-card tone ("&", "@"), then carrierWait seconds for a carrier.
    static qint32 DialAnswerDelay(const QString& number, bool pulseDialing, qint32 carrierWait);
    // The modem's answer with its numeric result codes (ATV0: "7\r") in words ("BUSY\r\n").
    static QString InWords(const QString& answer);
    // The words the user is told for an error answer of the modem or the phone.
    static QString ErrorAnswerWords(const QString& answer);

signals:
    // The call's number has gone out: the dial command has left the port, or the touch
    // tones play.
    void DialStarted();

private:
    // What the dialler waits for from the modem; each wait ends in time.
    enum class Awaiting {
        Nothing,
        InitAnswer,
        DialAnswer,
        // A data line answered: quiet on the line, "+++", quiet, then "ATH".
        QuietBeforeEscape,
        QuietAfterEscape,
        HangUpAnswer,
        // The modem of a kept port was told to hang up: its answer (or a short quiet)
        // comes before the next command line.
        HangUpSettling,
    };

    void Event_DataAvailable();
    void Event_Error(int code);
    void Event_WaitOver();
    // The lines written so far have left the port, or their time to leave is over.
    void Event_Sent();
    void PortFailed();
    void SendInitString();
    // The line that sets the modem of location up for a call of number, and the carrier
    // wait (S7) it gives.
    static QByteArray InitLine(const Location& location, const QString& number);
    static qint32 CarrierWait(const Location& location, const QString& number);
    void SendDialCommand();
    void SendFirstCommand();
    void SettleAfterHangUp(bool answerDue);
    void Settle(int quietMs);
    // Asks the modem a command ("AT") after a hang-up that it did not answer.
    void AskModem();
    // The settling's time is over without an answer.
    void SettlingOver();
    void SettlingInput(const QByteArray& input);
    void EndSettling();
    // The dial command went out less time ago than the modem needs to dial the number.
    bool SoonerThanTheDial() const;
    void EndCall(const QString& reason);
    void TonesFinished();
    static qsizetype CheckComplete(const QByteArray& text);
    void HandleAnswer(const QString& answer);
    void LeaveDataLine();
    // The modem went into data mode after its call ended: it is hung up as a data line is,
    // and a command of the next call waits for it.
    void LeaveDataLineAfterCall();
    void LeftDataLineAfterCall(bool onHook);
    // The answer that ends the call's init names the port that the call's location keeps.
    void KeepAnsweringPort();
    void Await(Awaiting what, qint64 msecs);
    bool ModemInDataMode() const;
    // Closes the port now, or whenSent once what was written has left it.
    void ClosePort(bool whenSent = false);
    void DropLine();
    void WriteLine(const QByteArray& line);
    // Writes bytes whose answer the modem owes: the answer's time, and the wait that
    // follows, begin once they have left the port.
    void Send(const QByteArray& bytes);
    void Leaving();
    // A line went out to the modem whose answer is due within windowMs.
    void LineSent(qint64 windowMs);
    // The answers owed are due within windowMs from now.
    void AnswersDueWithin(qint64 windowMs);

    bool Opened = false;
    std::unique_ptr<DTMFplayer> dtmf;
    bool Inited = false;
    QString numToDial;
    std::unique_ptr<HangupTimer, HangupTimer::Release> huTimer;

    SerialPort* port;
    LocationRef callLocation;
    // The call's kind as Init and Dial found it: a modem line, and whether a phone.
    bool modemLine = false;
    bool callMobile = false;
    // The initialisation line the modem of the open port was last given.
    QByteArray sentInitLine;
    // The answers the modem owes to lines sent, due for answerWindowMs since answerDueFor.
    int answersOwed = 0;
    QElapsedTimer answerDueFor;
    qint64 answerWindowMs = 0;
    // The port was opened again while answers to lines sent before its close could still
    // come: that many answers may come before the one to the init line.
    int oldAnswersOwed = 0;
    // The data line is being hung up after its call ended.
    bool leavingAfterCall = false;
    // DTR is held dropped for the quiet after the port's last close.
    bool dtrHeldLow = false;
    std::optional<SerialPortCatalog::Port> openedPort;
    Awaiting awaiting = Awaiting::Nothing;
    QTimer waitTimer;
    int awaitMs = 0;
    // Bytes written are still on their way out of the port: the wait for what follows them
    // begins once they have left.
    bool lineLeaving = false;
    // A call's first command waits for the modem to settle after the last call's hang-up.
    bool commandWaiting = false;
    // The modem has given the present dial its final result and is on hook.
    bool callAnswered = false;
    int settlingQuietMs = 0;
    // What a settling that ends without an answer leads to: the end of the wait, a command
    // asked of a modem that owed its hang-up an answer, or, where that too went unanswered,
    // the drop of the line.
    enum class AfterSilence { Nothing, AskModem, DropLine };
    AfterSilence afterSilence = AfterSilence::Nothing;
    QElapsedTimer settlingSince;
    QElapsedTimer dialSentAt;
    // An answer arrived that no command of this dialler asked for: another program may
    // be talking to the modem on the same port.
    bool strayAnswer = false;
    // The carrier wait (S7) that the modem was initialised with.
    qint32 carrierWait = 0;
    // The escape sequence has put the modem on hook: the call's hang-up needs no byte more.
    bool onHookAlready = false;
    // A port failure waits to be told, in words taken while the failing port could still
    // say what happened.
    bool failurePending = false;
    bool portFailed = false;
    QString failureWords;
    int handlerDepth = 0;
    ModemPortFailure portFailure;
};
