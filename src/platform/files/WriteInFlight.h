#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A write of a file handed to the kept thread that writes that file, so that the event loop
// never waits for a disk's flush: the writes of one file run there one after the other, in
// the order they were handed over, and what each one concludes is done back on the event
// loop. Each file has a thread of its own, so a write waits only for earlier writes of the
// same file: the recent calls are never held behind a settings folder on a slow disk. The
// end of a run, where no event loop is left to come back to, may wait for it.
class WriteInFlight {
public:
    // Runs write on file's writing thread after the writes of file handed over before it
    // (file names the file, as the same path each time), then done on
    // receiver's thread from its event loop, unless Wait took the write's end first. write
    // touches only what it holds (no global, nothing the event loop may change meanwhile)
    // and must not throw. Where the writing thread cannot be had, write runs here at once.
    static std::shared_ptr<WriteInFlight> Start(QObject* receiver, const QString& file,
                                                std::function<void()> write, std::function<void()> done);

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
