#pragma once

#include <QList>
#include <QString>
#include <optional>

// The serial ports a modem can sit on, in a stable order: the ports the system lists
// (SystemSerialPorts, kept current aside, less any whose device is gone since), sorted by
// their names ("ttyS2" before "ttyS10"), then the device paths of
// $TELVANTA_SERIAL_PORTS (colon-separated: pseudo-terminals and adapters the system does
// not list) that are not already there. A port is shown by the stable name that the
// system gives its device in /dev/serial/by-id (the folder $TELVANTA_SERIAL_BY_ID, when
// set), which follows a USB adapter whatever kernel name it comes back under; a port
// without one is shown by its device path. Nothing here lists devices: what is read at
// each call (the paths of $TELVANTA_SERIAL_PORTS, the stable-name folder, a device's
// presence) costs a few system calls.
class SerialPortCatalog {
public:
    struct Port {
        QString name;           // shown to the user and stored: "/dev/serial/by-id/usb-…",
                                // or the device path
        QString systemLocation; // the device path that is opened, "/dev/ttyUSB0"

        bool operator==(const Port&) const = default;
    };

    static QList<Port> Ports();
    // The port at index (counted from 0); empty for an index without a port.
    static std::optional<Port> At(qint32 index);
    // The port that a stored name gives: the port shown by that name, the port opened at
    // that device path, or the one whose device the name leads to; empty when that device
    // is not there now. No other device ever stands in for it.
    static std::optional<Port> Named(const QString& name);
    // The position of the port opened at this device path, or -1 when it is not listed.
    static qint32 IndexOf(const QList<Port>& ports, const QString& systemLocation);
};
