#pragma once

#include <QString>
#include <memory>

// The other programs that run beside this one, named by their four-character creator
// codes. No program of any creator has a stand-in here that could be asked without
// waiting, so none of them counts as running: "adrb", the address book, is the user's
// vCard files, which no process holds open, and the music player ("hook") is asked through
// Scripting, whose answers tell whether one runs.
class Processes {
public:
    virtual ~Processes() = default;

    // The creator code is compared ignoring letter case.
    virtual bool IsRunning(const QString& creator);
    // Asks the running program of that creator to quit and does not wait for it. No
    // program here takes such a request, so it does nothing.
    virtual void Quit(const QString& creator);

    static Processes& Current();
    // Tests put other processes in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<Processes> processes);
};
