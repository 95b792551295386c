/*
 * Tells whether a creator's program is running from the media players present on a D-Bus
 * connection, through one process-wide object that Install can swap and Current hands out.
 */
#include "platform/Processes.h"

#include "platform/MprisPlayers.h"

namespace {
const QString MusicPlayerCreator = QStringLiteral("hook");

std::unique_ptr<Processes>& Installed()
{
    static std::unique_ptr<Processes> processes;
    return processes;
}
} // namespace

Processes::Processes(const QDBusConnection& bus) : bus(bus) {}

bool Processes::IsRunning(const QString& creator)
{
    if (creator.compare(MusicPlayerCreator, Qt::CaseInsensitive) == 0)
        return !MprisPlayers(Bus()).Names().isEmpty();
    return false;
}

void Processes::Quit(const QString&) {}

QDBusConnection Processes::Bus() const
{
    return bus ? *bus : QDBusConnection::sessionBus();
}

Processes& Processes::Current()
{
    static Processes real;
    return Installed() ? *Installed() : real;
}

// Destroys the object installed before, so a reference that Current returned to it must not be
// used afterwards.
void Processes::Install(std::unique_ptr<Processes> processes)
{
    Installed() = std::move(processes);
}
