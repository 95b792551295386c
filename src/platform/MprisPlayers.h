#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// The media players on a D-Bus bus that take remote control (each owns a name beginning
// "org.mpris.MediaPlayer2."). Every call waits for its answer, for a short time at most,
// so a player that hangs holds the program up only briefly.
class MprisPlayers {
public:
    explicit MprisPlayers(const QDBusConnection& bus);

    // The bus names of the players now on the bus, in name order; none without a bus.
    QStringList Names() const;
    // "Playing", "Paused" or "Stopped"; empty when the player does not answer.
    QString PlaybackStatus(const QString& player) const;
    // Whether the player takes a pause; false when it does not answer.
    bool CanPause(const QString& player) const;
    // True when the player accepted the command.
    bool Pause(const QString& player) const;
    bool Play(const QString& player) const;

private:
    QVariant PlayerProperty(const QString& player, const QString& property) const;
    bool PlayerCommand(const QString& player, const QString& command) const;

    QDBusConnection bus;
};
