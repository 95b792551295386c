#include "platform/process/KeptThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Whether a failed start was said: once for the program, which fails so at a limit of its
// own and not of one set of threads.
std::atomic<bool> failureTold{false};

} // namespace

struct KeptThreads::State {
    std::mutex mutex;
    // A task was queued, or the end came.
    std::condition_variable wake;
    // A thread ended.
    std::condition_variable ended;
    std::deque<std::function<void()>> tasks;
    int limit = 0;
    std::chrono::milliseconds endWait{};
    // Threads started and not yet ended, and those of them waiting for a task; a thread
    // waiting is free for a task unless a task queued already is meant for it.
    int threads = 0;
    int waiting = 0;
    bool ending = false;
    std::vector<std::thread> handles;
    std::set<std::thread::id> endedThreads;

    bool OneIsFree() const { return waiting > int(tasks.size()); }

    // Runs the tasks queued, one after the other, until the end.
    static void Serve(const std::shared_ptr<State>& state)
    {
        std::unique_lock lock(state->mutex);
        std::function<void()> task;
        for (;;) {
            if (task) {
                lock.unlock();
                task();
                task = nullptr;
                lock.lock();
            }
            if (!state->tasks.empty()) {
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
                continue;
            }
            if (state->ending)
                break;
            ++state->waiting;
            state->wake.wait(lock);
            --state->waiting;
        }
        --state->threads;
        state->endedThreads.insert(std::this_thread::get_id());
        state->ended.notify_all();
    }
};

KeptThreads::KeptThreads(int limit, std::chrono::milliseconds endWait)
    : state(std::make_shared<State>())
{
    state->limit = limit;
    state->endWait = endWait;
}

KeptThreads::~KeptThreads()
{
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> handles;
    std::set<std::thread::id> endedThreads;
    {
        std::unique_lock lock(state->mutex);
        state->ending = true;
        dropped.swap(state->tasks);
        state->wake.notify_all();
        state->ended.wait_for(lock, state->endWait, [this] { return state->threads == 0; });
        handles.swap(state->handles);
        endedThreads = state->endedThreads;
    }
    for (std::thread& handle : handles) {
        if (endedThreads.count(handle.get_id()))
            handle.join();
        else
            handle.detach(); // it holds the state it still uses
    }
}

bool KeptThreads::TryRun(std::function<void()> task)
{
    return HandOver(task, false);
}

bool KeptThreads::Run(std::function<void()> task)
{
    return HandOver(task, true);
}

bool KeptThreads::HandOver(std::function<void()>& task, bool queue)
{
    const std::lock_guard lock(state->mutex);
    if (state->OneIsFree()) {
        state->tasks.push_back(std::move(task));
        state->wake.notify_one();
        return true;
    }
    if (state->threads < state->limit) {
        // Queued for the thread started here (or one that is done first); taken back when
        // none can be started.
        state->tasks.push_back(std::move(task));
        try {
            state->handles.emplace_back(State::Serve, state);
            ++state->threads;
            return true;
        } catch (const std::system_error& failure) {
            task = std::move(state->tasks.back());
            state->tasks.pop_back();
            if (!failureTold.exchange(true)) {
                std::fprintf(stderr,
                             "Telvanta: a thread could not be started (%s); its work is done on the "
                             "thread that asked for it\n",
                             failure.code().message().c_str());
                std::fflush(stderr);
            }
        }
    }
    if (queue && state->threads > 0) {
        state->tasks.push_back(std::move(task));
        return true;
    }
    return false;
}
