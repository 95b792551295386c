#pragma once

#include <QString>

// Whether the system leaves the program room for threads, asked at start-up before anything
// of Qt starts one. Qt starts threads of its own when they are first needed, and where such a
// start fails, some of its callers wait for ever: the first call on the session bus waits for
// the thread that carries the bus's traffic, so a program short of threads (a process limit,
// ulimit -u, reached) would take its bus name, or hang before, and never answer.
namespace ThreadRoom {

// Starts count threads that run at the same time and ends them again; the system's reason
// where not all of them could be started, else an empty string.
QString Lacking(int count);

} // namespace ThreadRoom
