#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QDBusMessage;

// The media players on a D-Bus bus that take remote control (each owns a name beginning
// "org.mpris.MediaPlayer2."). Nothing here waits: every request is sent at once and
// answered later from the event loop, and a player that does not answer within a short
// time counts as having refused. Answers that arrive after this object has gone are
// dropped.
class MprisPlayers : public QObject {
public:
    explicit MprisPlayers(const QDBusConnection& bus, QObject* parent = nullptr);

    // The bus names of the players now on the bus, in name order; none without a bus.
    void Names(std::function<void(QStringList)> answer);
    // Pauses the player when it plays and takes a pause; answers whether it did.
    void PauseIfPlaying(const QString& player, std::function<void(bool)> answer);
    // Resumes the player when it is paused; answers whether it did.
    void PlayIfPaused(const QString& player, std::function<void(bool)> answer);

private:
    void Call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> answer);
    void PlayerProperty(const QString& player, const QString& property,
                        std::function<void(QVariant)> answer);
    void PlayerCommand(const QString& player, const QString& command,
                       std::function<void(bool)> answer);

    QDBusConnection bus;
};
