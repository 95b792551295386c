#pragma once

#include <QString>

// What the program's last close of each serial port left behind: the quiet the device is
// given before a command reaches it again (a serial line's close_delay), and whether the
// answer to the last command line may still come. A port opened again inside that time
// hears its modem finish the line before.
class PortCloseDelay {
public:
    // The quiet after a close before the next command line; tests shorten it.
    static int QuietMs;

    // The port was closed while the modem owed answersOwed answers to the lines sent, due
    // within answerDueMs from now.
    static void Closed(const QString& systemLocation, int answersOwed, qint64 answerDueMs);
    // How much of the quiet after the port's last close is left.
    static qint64 QuietLeftMs(const QString& systemLocation);
    // How many answers to the lines sent before the port's last close may still come
    // after its quiet.
    static int AnswersOwed(const QString& systemLocation);
};
