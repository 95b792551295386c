#pragma once

#include <QList>
#include <QString>
#include <optional>

// The serial ports a modem can sit on, in a stable order: the ports the system lists,
// sorted by their names ("ttyS2" before "ttyS10"), then the device paths of
// $TELVANTA_SERIAL_PORTS (colon-separated: pseudo-terminals and adapters the system does
// not list) that are not already there. Every port is shown by its device path.
class SerialPortCatalog {
public:
    struct Port {
        QString name;           // shown to the user: the device path, "/dev/ttyS0"
        QString systemLocation; // the device path that is opened

        bool operator==(const Port&) const = default;
    };

    static QList<Port> Ports();
    // The port at index (counted from 0); empty for an index without a port.
    static std::optional<Port> At(qint32 index);
    // The port shown by this name, or the one whose device the name leads to; empty when
    // no such port is there now.
    static std::optional<Port> Named(const QString& name);
};
