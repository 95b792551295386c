#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MprisPlayers;

// The requests this program makes of other programs around a call. The music player is
// reached through the media players on the session bus, without waiting for them: the
// requests return at once and their answers come later from the event loop (never, once
// this object has gone). No chat program can be reached on this system, so the chat
// requests change nothing and report no success.
class Scripting {
public:
    // Whether players were paused or resumed; nullopt when no music player runs.
    using Answer = std::function<void(std::optional<bool>)>;

    // Talks to the session bus.
    Scripting();
    // Talks to this bus instead.
    explicit Scripting(const QDBusConnection& bus);
    virtual ~Scripting();

    // Pauses every player that is playing; answers whether one or more were paused, once
    // every player has answered or had its time.
    virtual void pauseiTunes(Answer answer);
    // Resumes the players that the last pause paused, those still on the bus and paused.
    // Answers false when the last pause paused players and none of them is on the bus any
    // more: the music player that was paused has gone, whatever else plays now.
    virtual void playiTunes(Answer answer);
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
    MprisPlayers& Players();

    std::optional<QDBusConnection> bus;
    // Its pending requests go with it.
    std::unique_ptr<MprisPlayers> players;
    // The bus names of the players that the last pause paused.
    QStringList pausedPlayers;
};
