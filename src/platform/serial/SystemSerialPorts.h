#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QSocketNotifier;

// The serial ports the system lists (QSerialPortInfo, through udev), kept current without
// listing them on the event loop: a listing asks udev about every terminal device of the
// machine and opens the old built-in ports to learn whether one is there, which takes a
// few hundred milliseconds on a busy machine. The list is made on a worker at the first
// use, again when the kernel tells of a terminal device that came or went, and again when
// asked (each dial asks, for systems that send no notices, such as a container); each new
// list is swapped in on the event loop. Lives on the event loop's thread.
class SystemSerialPorts : public QObject {
    Q_OBJECT
public:
    // Lists the system's ports by their device paths; run on a worker, never on the event
    // loop. Tests put in their own, and get the one before back.
    using Lister = std::function<QStringList()>;
    static Lister Use(Lister lister);

    static SystemSerialPorts& Kept();

    // The device paths, in the order of the system's names ("ttyS2" before "ttyS10"), as
    // last listed: empty until the first listing is in.
    const QStringList& Locations() const { return locations; }
    bool Listed() const { return listed; }
    // Asks for a fresh listing; the list in use stays until it is in.
    void LookAgain();
    // Lists at once where no listing is in yet: a port kept only by its row in the list
    // (settings from before ports were stored by name) is found only in the whole list, and
    // a dial at start, before the first listing came in, would take another row's device.
    void ListNowIfNeverListed();

private:
    SystemSerialPorts();
    void WatchKernel();
    void KernelNotice();
    void ListAside();
    void ListingIn(QStringList paths);

    QStringList locations;
    bool listed = false;
    bool listing = false;
    bool again = false;
    // A device that comes brings several notices at once; one listing follows them all.
    QTimer settle;
    QSocketNotifier* kernel = nullptr;
};
