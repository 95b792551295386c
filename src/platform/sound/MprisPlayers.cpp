/*
 * Finds the media players on a D-Bus bus and pauses or resumes one of them. Every request goes out
 * through Call and its reply is handled later from the event loop, so a pause is a chain of
 * handlers: read the status, read whether the player can pause, send the command. Each step starts
 * when the one before has answered. A failed reply becomes an empty value or false, which ends the
 * chain with a false answer.
 */
#include "platform/sound/MprisPlayers.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <algorithm>

namespace {
const QString PlayerNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString PlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Playing = QStringLiteral("Playing");
const QString Paused = QStringLiteral("Paused");
constexpr int AnswerTimeoutMs = 2000;
} // namespace

MprisPlayers::MprisPlayers(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus(bus) {}

// The watcher is a child of this object and the connection has the object as its context, so
// destroying it drops the pending answers. A timeout also finishes the watcher, with an error
// message as the reply: each handler must check the reply type.
void MprisPlayers::Call(const QDBusMessage& message,
                        std::function<void(const QDBusMessage&)> answer)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, answer = std::move(answer)] {
                watcher->deleteLater();
                answer(watcher->reply());
            });
}

void MprisPlayers::Names(std::function<void(QStringList)> answer)
{
    // Without a bus the answer comes before Names returns, so a caller must have its state ready
    // before it calls.
    if (!bus.isConnected()) {
        answer({});
        return;
    }
    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    Call(listNames, [answer = std::move(answer)](const QDBusMessage& reply) {
        QStringList players;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            for (const QString& name : reply.arguments().constFirst().toStringList()) {
                if (name.startsWith(PlayerNamePrefix) && name.size() > PlayerNamePrefix.size())
                    players.append(name);
            }
        }
        std::sort(players.begin(), players.end());
        answer(players);
    });
}

// The three requests run one after another, each with its own 2000 ms limit, so the answer can
// take close to 6 s. An unreadable property arrives as an invalid QVariant, which reads as an
// empty string or false.
void MprisPlayers::PauseIfPlaying(const QString& player, std::function<void(bool)> answer)
{
    PlayerProperty(player, QStringLiteral("PlaybackStatus"),
                   [this, player, answer = std::move(answer)](const QVariant& status) {
        if (status.toString() != Playing) {
            answer(false);
            return;
        }
        PlayerProperty(player, QStringLiteral("CanPause"),
                       [this, player, answer](const QVariant& canPause) {
            if (!canPause.toBool()) {
                answer(false);
                return;
            }
            PlayerCommand(player, QStringLiteral("Pause"), answer);
        });
    });
}

void MprisPlayers::PlayIfPaused(const QString& player, std::function<void(bool)> answer)
{
    PlayerProperty(player, QStringLiteral("PlaybackStatus"),
                   [this, player, answer = std::move(answer)](const QVariant& status) {
        // A player the user has started or stopped since is left as the user has it.
        if (status.toString() != Paused) {
            answer(false);
            return;
        }
        PlayerCommand(player, QStringLiteral("Play"), answer);
    });
}

void MprisPlayers::PlayerProperty(const QString& player, const QString& property,
                                  std::function<void(QVariant)> answer)
{
    QDBusMessage get = QDBusMessage::createMethodCall(player, PlayerPath, PropertiesInterface,
                                                      QStringLiteral("Get"));
    get << PlayerInterface << property;
    Call(get, [answer = std::move(answer)](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            answer({});
            return;
        }
        // Get returns the value wrapped in a D-Bus variant; the callers' toString and toBool need
        // the value inside.
        answer(reply.arguments().constFirst().value<QDBusVariant>().variant());
    });
}

void MprisPlayers::PlayerCommand(const QString& player, const QString& command,
                                 std::function<void(bool)> answer)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(player, PlayerPath, PlayerInterface, command);
    Call(call, [answer = std::move(answer)](const QDBusMessage& reply) {
        // True means that the player returned without an error, not that its status has changed.
        answer(reply.type() == QDBusMessage::ReplyMessage);
    });
}
