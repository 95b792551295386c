#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A write of a file handed to the one kept thread that writes the program's files, so that
// the event loop never waits for a disk's flush: writes run there one after the other, in
// the order they were handed over, and what each one concludes is done back on the event
// loop. The end of a run, where no event loop is left to come back to, may wait for it.
class WriteInFlight {
public:
    // Runs write on the writing thread after the writes handed over before it, then done on
    // receiver's thread from its event loop, unless Wait took the write's end first. write
    // touches only what it holds (no global, nothing the event loop may change meanwhile)
    // and must not throw. Where the writing thread cannot be had, write runs here at once.
    static std::shared_ptr<WriteInFlight> Start(QObject* receiver, std::function<void()> write,
                                                std::function<void()> done);

    // Waits for the write for at most timeout; when it is done, done runs here (if it has
    // not run already) and the answer is true.
    bool Wait(std::chrono::milliseconds timeout);

private:
    // Runs done once, whichever of the event loop and Wait comes first.
    void Conclude();

    std::mutex mutex;
    std::condition_variable written;
    bool isWritten = false;
    // Used on the receiver's thread alone.
    std::function<void()> done;
};
