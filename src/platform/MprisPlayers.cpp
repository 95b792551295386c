/*
 * Finds media players by their bus names and reads or commands them through blocking D-Bus calls.
 * Names yields the bus names that the other methods take; reads go through PlayerProperty,
 * commands through PlayerCommand. A failed call comes back as an empty or false value, so a caller
 * cannot tell a silent player from one that said no.
 */
#include "platform/MprisPlayers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <algorithm>

namespace {
const QString PlayerNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString PlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int AnswerTimeoutMs = 2000;
} // namespace

MprisPlayers::MprisPlayers(const QDBusConnection& bus) : bus(bus) {}

QStringList MprisPlayers::Names() const
{
    if (!bus.isConnected() || !bus.interface())
        return {};
    const QDBusReply<QStringList> reply = bus.interface()->registeredServiceNames();
    if (!reply.isValid())
        return {};
    QStringList players;
    for (const QString& name : reply.value()) {
        // The size check drops a name that is the bare prefix with nothing after it.
        if (name.startsWith(PlayerNamePrefix) && name.size() > PlayerNamePrefix.size())
            players.append(name);
    }
    std::sort(players.begin(), players.end());
    return players;
}

QString MprisPlayers::PlaybackStatus(const QString& player) const
{
    return PlayerProperty(player, QStringLiteral("PlaybackStatus")).toString();
}

bool MprisPlayers::CanPause(const QString& player) const
{
    return PlayerProperty(player, QStringLiteral("CanPause")).toBool();
}

bool MprisPlayers::Pause(const QString& player) const
{
    return PlayerCommand(player, QStringLiteral("Pause"));
}

bool MprisPlayers::Play(const QString& player) const
{
    return PlayerCommand(player, QStringLiteral("Play"));
}

QVariant MprisPlayers::PlayerProperty(const QString& player, const QString& property) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(player, PlayerPath, PropertiesInterface,
                                                      QStringLiteral("Get"));
    get << PlayerInterface << property;
    const QDBusMessage answer = bus.call(get, QDBus::Block, AnswerTimeoutMs);
    // An error, a timeout or an empty reply gives an invalid QVariant, which the callers' toString
    // and toBool turn into an empty string or false.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // Get returns its value wrapped in a D-Bus variant, so the inner QVariant has to be taken out
    // of it.
    return answer.arguments().constFirst().value<QDBusVariant>().variant();
}

bool MprisPlayers::PlayerCommand(const QString& player, const QString& command) const
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(player, PlayerPath, PlayerInterface, command);
    // Any reply counts as accepted, even an empty one; it does not show that playback has changed.
    return bus.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
