/*
 * Pauses the media players on a D-Bus connection and later resumes the same ones, with the list of
 * paused bus names linking the two calls. Each pause starts that list afresh, and a resume that
 * returns true empties it. Callers go through Current(), which prefers an installed object over
 * the built-in one.
 */
#include "platform/Scripting.h"

#include "platform/MprisPlayers.h"

#include <algorithm>

namespace {
const QString Playing = QStringLiteral("Playing");
const QString Paused = QStringLiteral("Paused");
const QString Done = QStringLiteral("1");
const QString NotDone = QStringLiteral("0");

std::unique_ptr<Scripting>& Installed()
{
    static std::unique_ptr<Scripting> scripting;
    return scripting;
}
} // namespace

Scripting::Scripting(const QDBusConnection& bus) : bus(bus) {}

QString Scripting::pauseiTunes()
{
    const MprisPlayers players(Bus());
    pausedPlayers.clear();
    for (const QString& player : players.Names()) {
        // Tested left to right, so a player is remembered only if it was playing and its pause
        // succeeded.
        if (players.PlaybackStatus(player) == Playing && players.CanPause(player)
            && players.Pause(player))
            pausedPlayers.append(player);
    }
    return pausedPlayers.isEmpty() ? NotDone : Done;
}

bool Scripting::playiTunes()
{
    const MprisPlayers players(Bus());
    const QStringList onBus = players.Names();
    // The empty check matters: none_of is true for an empty list, which would turn "nothing was
    // paused" into a failure.
    const bool pausedOneGone = !pausedPlayers.isEmpty()
        && std::none_of(pausedPlayers.cbegin(), pausedPlayers.cend(),
                        [&](const QString& player) { return onBus.contains(player); });
    if (pausedOneGone)
        return false;
    // A player the user has started or stopped since is left as the user has it.
    for (const QString& player : std::as_const(pausedPlayers)) {
        if (onBus.contains(player) && players.PlaybackStatus(player) == Paused)
            players.Play(player);
    }
    pausedPlayers.clear();
    return true;
}

QString Scripting::getMessageiChat() { return {}; }

QString Scripting::awayiChat(const QString&) { return NotDone; }

void Scripting::availableiChat(const QString&) {}

QDBusConnection Scripting::Bus() const
{
    return bus ? *bus : QDBusConnection::sessionBus();
}

Scripting& Scripting::Current()
{
    static Scripting real;
    return Installed() ? *Installed() : real;
}

void Scripting::Install(std::unique_ptr<Scripting> scripting)
{
    // Destroys the previously installed object, so references to it from Current() must not be
    // used afterwards.
    Installed() = std::move(scripting);
}
