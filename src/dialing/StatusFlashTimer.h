#pragma once

#include <QString>
#include <QTimer>

// Alternates the status line of a modem call between its main message and what the user
// should do with the handset, every 750 ms while Globals::sf holds it.
class StatusFlashTimer : public QTimer {
    Q_OBJECT
public:
    explicit StatusFlashTimer(const QString& mainMessage);

    void Event_Action();

protected:
    bool flash = false; // the next tick shows the instruction rather than the main message
    QString mainMessage;
};
