#pragma once

#include "platform/serial/SerialPort.h"

#include <QString>

// Why the modem port of a call could not be opened, in the words the user is told (the
// alert's text and explanation) and the log keeps.
class ModemPortFailure {
public:
    // The stored row names no port of the system (settings kept without a port name).
    ModemPortFailure() = default;
    // The named port is not there now.
    static ModemPortFailure NotConnected(const QString& portName);
    // The port is there but did not open.
    static ModemPortFailure OfOpen(const QString& portName, const SerialPort::OpenFailure& failure);

    QString Message() const;
    QString Explanation() const;
    // The line that the call log's event list keeps.
    QString LogText() const;

private:
    QString portName;
    SerialPort::OpenFailure open;
};
