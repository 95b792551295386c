#pragma once

#include <QString>

// Room for the threads Qt waits for. Qt starts threads of its own when they are first needed,
// and where such a start fails, its callers wait for ever: the first call on the session bus
// waits for the thread that carries the bus's traffic, and painting waits for each part of a
// large fill or image conversion it handed to its pool. A program short of threads (a process
// limit, ulimit -u, reached) would take its bus name, or hang before, and never answer. The
// program's own threads (KeptThreads) are only missed where none can be had.
namespace ThreadRoom {

// The threads of Qt's pool: few, since painting a dialler's windows gains little from more,
// and every one of them must start for painting to go on.
inline constexpr int QtPoolThreads = 2;

// What the program proper needs at once before it may run: the bus's thread and the pool's.
inline constexpr int QtThreads = 1 + QtPoolThreads;

// Keeps Qt's pool to QtPoolThreads threads that, once started, wait for work for the program's
// life: started afresh after each idle spell, they came and went all day, and each start
// could fail once the room was gone. Called before anything of Qt starts a thread.
void KeepQtPool();

// Starts Qt's threads (the bus's and the pool's), before the program's own take the room, and
// keeps them; the system's reason where the room for them is lacking, else an empty string.
// Needs the application object.
QString StartQtThreads();

// Starts count threads that run at the same time and ends them again; the system's reason
// where not all of them could be started, else an empty string.
QString Lacking(int count);

} // namespace ThreadRoom
