#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Threads started when work first needs them and kept, each waiting for its next task once
// it is done, so that work handed out again and again all day starts no new threads: the C
// library keeps a heap of its own for each thread it has seen, and threads started afresh for
// every task left the program's memory climbing. At most limit threads are kept.
//
// A thread that cannot be started (a process limit reached) is only missed: the caller learns
// that its task was not taken and does the work itself; the program's first such failure is said
// once on standard error, with the system's reason. Tasks must not throw.
class KeptThreads {
public:
    // How long the end waits by default for a thread still in a task: a look at a local
    // folder ends well within it, and a quit still ends within a second when a server hangs.
    static constexpr std::chrono::milliseconds EndWait{500};

    // endWait: how long the end waits for a thread still in a task (none where the tasks'
    // results are of no use at the end).
    explicit KeptThreads(int limit, std::chrono::milliseconds endWait = EndWait);
    // Tasks not yet begun are dropped. Threads waiting for work end and are joined; one still
    // in a task (a look at a folder whose server hangs) is waited for up to endWait and then
    // left to end on its own, so that the program's end never hangs on it. A thread left so
    // touches nothing of this object.
    ~KeptThreads();
    KeptThreads(const KeptThreads&) = delete;
    KeptThreads& operator=(const KeptThreads&) = delete;

    // Hands task to a kept thread that waits for work, or to a thread started for it while
    // fewer than limit are kept; false, with task not run, when every kept thread is busy
    // and none can be started. The task never waits behind other work.
    bool TryRun(std::function<void()> task);
    // Hands task over as TryRun does, and where every kept thread is busy and no further
    // one may be started, queues it for the first one that is free; false, with task not
    // run, only when no thread is kept and none can be started.
    bool Run(std::function<void()> task);

private:
    struct State;
    bool HandOver(std::function<void()>& task, bool queue);

    std::shared_ptr<State> state;
};
