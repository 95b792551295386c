#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The requests this program makes of other programs around a call. The music player is
// reached through the media players on the session bus; no chat program can be reached
// on this system, so the chat requests change nothing and report no success. Each request
// returns once it has been answered.
class Scripting {
public:
    // Talks to the session bus.
    Scripting() = default;
    // Talks to this bus instead.
    explicit Scripting(const QDBusConnection& bus);
    virtual ~Scripting() = default;

    // Pauses every player that is playing; "1" when one or more were paused, else "0".
    virtual QString pauseiTunes();
    // Resumes the players that the last pause paused, those still on the bus and paused.
    // False when the last pause paused players and none of them is on the bus any more:
    // the music player that was paused has gone, whatever else plays now.
    virtual bool playiTunes();
    // The chat status message; empty here.
    virtual QString getMessageiChat();
    // Sets the chat status to away with the message; "1" when it did, never here.
    virtual QString awayiChat(const QString& message);
    // Sets the chat status to available with the message.
    virtual void availableiChat(const QString& message);

    static Scripting& Current();
    // Tests put other scripting in place; nullptr restores the real one.
    static void Install(std::unique_ptr<Scripting> scripting);

private:
    QDBusConnection Bus() const;

    std::optional<QDBusConnection> bus;
    // The bus names of the players that the last pause paused.
    QStringList pausedPlayers;
};
