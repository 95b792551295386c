#pragma once

#include "dialing/HangupTimer.h"
#include "dialing/ModemPortFailure.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class DTMFplayer;
class SerialPort;

// The dialler of one call. With a modem in the current location it speaks the Hayes AT
// dialogue on the location's serial port and ends the call on the modem's answers through
// Globals::HangUpPhone; without one it plays the dial string as touch tones. Every setting
// is read from the current location when it is needed.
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

    // A dial command has been sent and the call has not been hung up.
    bool dialInProgress = false;

    // True while one of this dialler's own event handlers runs: releasing it then has to
    // wait until the handler has returned.
    bool IsHandlingEvent() const { return handlerDepth > 0; }

    // "1:02:03" -> "1 hour, 2 minutes and 3 seconds."
    static QString FormatTime(const QString& text);
    // The whole seconds after the dial command at which a land-line call is hung up.
    static qint32 SoftHangupDelay(const QString& number, bool waitDialTone, qint32 hangupDelay);

private:
    void Event_DataAvailable();
    void Event_Error(int code);
    void SendInitString();
    void SendDialCommand();
    static qsizetype CheckComplete(const QByteArray& text);
    void HandleAnswer(const QString& answer);
    void WriteLine(const QByteArray& line);

    bool Opened = false;
    std::unique_ptr<DTMFplayer> dtmf;
    bool Inited = false;
    QString numToDial;
    std::unique_ptr<HangupTimer, HangupTimer::Release> huTimer;

    SerialPort* port;
    // The initialisation line of a call is out and its answer has not come yet.
    bool initPending = false;
    // Error codes already shown during this call.
    QSet<int> shownErrors;
    int handlerDepth = 0;
    ModemPortFailure portFailure;
};
