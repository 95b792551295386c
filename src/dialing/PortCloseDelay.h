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

    // The port was closed; an answer to its last line was awaited until answerDueMs from
    // now (0: none was).
    static void Closed(const QString& systemLocation, qint64 answerDueMs);
    // How much of the quiet after the port's last close is left.
    static qint64 QuietLeftMs(const QString& systemLocation);
    // An answer to the line sent before the port's last close may still come after the
    // quiet.
    static bool AnswerMayCome(const QString& systemLocation);
};
