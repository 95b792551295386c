#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class KeptThreads;

// Work shared out over threads that are kept for it, with the calling thread taking its part,
// and work started aside on a kept thread of its own. The threads are started when work
// first needs them and live for the program's life (see KeptThreads): work handed out again
// and again, as the looks at a folder are all day, starts no new threads. Threads that cannot
// be had (a process limit reached) are only missed: the calling thread then does more of the
// work itself, never waiting on work that nobody runs. An exception that leaves the work on
// another thread is carried back to the calling thread and thrown there, where the caller's
// handler reports it as it reports its own; left on that thread it would end the process
// without a word.
namespace WorkerThreads {

// Runs work(i) once for each i from 0 to count - 1, side by side on the calling thread and up
// to QThread::idealThreadCount() - 1 kept threads (those of them not busy already), and
// returns when every call has returned. work is called from several threads at once. Once a
// call has thrown, no further call is begun, and the first exception thrown is thrown here
// when the others have returned.
void ForEach(qsizetype count, const std::function<void(qsizetype)>& work);

// Runs work on each element of jobs, as ForEach.
template <typename List, typename Work>
void Map(List& jobs, Work work)
{
    auto* const first = jobs.data(); // detached here, not by each thread
    ForEach(qsizetype(jobs.size()), [&](qsizetype i) { work(first[i]); });
}

// Runs work on the one kept thread for work started aside, after the work started before it,
// while the calling thread goes on; then calls the function work gave back on receiver's
// thread, from its event loop; where work threw, its exception is thrown there instead, so
// that the application's handler of events reports it. Where that thread cannot be started,
// work runs on the calling thread at once, and what it gave back is still called from the
// event loop. Nothing is called once receiver is gone. Called on receiver's thread; work
// reads nothing that the calling thread may change meanwhile.
void Start(QObject* receiver, std::function<std::function<void()>()> work);

// As Start above, on the threads given rather than on the one kept for work started aside:
// for work that must not wait behind the work started aside (a dial's read of a card's file
// behind a look at a slow server's folder).
void Start(KeptThreads& threads, QObject* receiver, std::function<std::function<void()>()> work);

// Work for Start that hands the result of work to done(result) on receiver's thread.
template <typename Work, typename Done>
std::function<std::function<void()>()> Delivering(Work work, Done done)
{
    using Result = std::invoke_result_t<Work&>;
    return [work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        return std::function<void()>([result, done]() mutable { done(std::move(*result)); });
    };
}

// As the Starts above, handing the result of work to done(result) on receiver's thread.
template <typename Work, typename Done>
void Start(QObject* receiver, Work work, Done done)
{
    Start(receiver, Delivering(std::move(work), std::move(done)));
}

template <typename Work, typename Done>
void Start(KeptThreads& threads, QObject* receiver, Work work, Done done)
{
    Start(threads, receiver, Delivering(std::move(work), std::move(done)));
}

} // namespace WorkerThreads
