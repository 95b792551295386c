#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

// The other programs that run beside this one, named by their four-character creator
// codes. On this system a program is known by what it offers on the session bus: "hook",
// the music player, runs while a media player that takes remote control is on the bus.
// No program of any other creator has a stand-in here, so none of them is ever running:
// "adrb", the address book, is the user's vCard files, which no process holds open.
class Processes {
public:
    // Asks the session bus.
    Processes() = default;
    // Asks this bus instead.
    explicit Processes(const QDBusConnection& bus);
    virtual ~Processes() = default;

    // The creator code is compared ignoring letter case.
    virtual bool IsRunning(const QString& creator);
    // Asks the running program of that creator to quit and does not wait for it. No
    // program here takes such a request, so it does nothing.
    virtual void Quit(const QString& creator);

    static Processes& Current();
    // Tests put other processes in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<Processes> processes);

protected:
    QDBusConnection Bus() const;

private:
    std::optional<QDBusConnection> bus;
};
