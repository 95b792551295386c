#pragma once

#include <QtGlobal>
#include <functional>

// Work shared out over threads that are started for it, with the calling thread taking its
// part. Threads that cannot be had (a process limit reached: QThread::start fails) are only
// missed: the calling thread then does more of the work itself, never waiting on work that
// nobody runs.
namespace WorkerThreads {

// Runs work(i) once for each i from 0 to count - 1, side by side on the calling thread and up
// to QThread::idealThreadCount() - 1 further threads, and returns when every call has
// returned. work is called from several threads at once.
void ForEach(qsizetype count, const std::function<void(qsizetype)>& work);

// Runs work on each element of jobs, as ForEach.
template <typename List, typename Work>
void Map(List& jobs, Work work)
{
    auto* const first = jobs.data(); // detached here, not by each thread
    ForEach(qsizetype(jobs.size()), [&](qsizetype i) { work(first[i]); });
}

} // namespace WorkerThreads
