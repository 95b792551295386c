/*
 * Pauses the music players on the bus around a call and later resumes the same ones. A pause asks
 * all the players at once and remembers those that it paused; the next play works from that list.
 * The remembered names are the only state that links the two.
 */
#include "platform/sound/Scripting.h"

#include "platform/sound/MprisPlayers.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {
const QString Done = QStringLiteral("1");
const QString NotDone = QStringLiteral("0");

std::unique_ptr<Scripting>& Installed()
{
    static std::unique_ptr<Scripting> scripting;
    return scripting;
}
} // namespace

Scripting::Scripting() = default;

Scripting::Scripting(const QDBusConnection& bus) : bus(bus) {}

Scripting::~Scripting() = default;

MprisPlayers& Scripting::Players()
{
    if (!players)
        players = std::make_unique<MprisPlayers>(Bus());
    return *players;
}

void Scripting::pauseiTunes(Answer answer)
{
    Players().Names([this, answer = std::move(answer)](const QStringList& names) {
        if (names.isEmpty()) {
            answer(std::nullopt);
            return;
        }
        // Cleared only once players are found: a pause that finds none keeps the earlier list.
        pausedPlayers.clear();
        // Shared by the handlers, which outlive this one. With 3 players the count goes 3, 2, 1,
        // 0, and whichever answers last reports for all.
        auto left = std::make_shared<qsizetype>(names.size());
        auto pausedOne = std::make_shared<bool>(false);
        for (const QString& player : names) {
            Players().PauseIfPlaying(player, [this, player, left, pausedOne, answer](bool paused) {
                if (paused) {
                    pausedPlayers.append(player);
                    *pausedOne = true;
                }
                if (--*left == 0)
                    answer(*pausedOne);
            });
        }
    });
}

void Scripting::playiTunes(Answer answer)
{
    Players().Names([this, answer = std::move(answer)](const QStringList& onBus) {
        if (onBus.isEmpty()) {
            answer(std::nullopt);
            return;
        }
        // With nothing remembered this is false, and the play goes on to resume nothing and answer
        // true.
        const bool pausedOneGone = !pausedPlayers.isEmpty()
            && std::none_of(pausedPlayers.cbegin(), pausedPlayers.cend(),
                            [&](const QString& player) { return onBus.contains(player); });
        if (pausedOneGone) {
            answer(false);
            return;
        }
        // Emptied as it is taken, so a second play does not resume these players again.
        for (const QString& player : std::exchange(pausedPlayers, {})) {
            if (onBus.contains(player))
                Players().PlayIfPaused(player, [](bool) {});
        }
        // Sent without waiting for the players' replies.
        answer(true);
    });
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
    // Destroys the scripting installed before, so references to it from Current() end here.
    Installed() = std::move(scripting);
}
