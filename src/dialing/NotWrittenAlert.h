#pragma once

#include <QString>

// A recent call or a call-log line that could not be written ("Recent Calls" and
// "Telvanta.log" in the program folder). What stops one write (a read-only folder, a full
// disk) mostly stops the other file and every later call too, so the user is told once
// per run, in an alert naming the file and the reason; every failure also goes to
// standard error. The alert waits for the event loop, so the call that failed to be
// recorded (a D-Bus Dial among them) goes on and answers first.
namespace NotWrittenAlert {

// Whether this run has told the user.
extern bool told;

void Tell(const QString& path, const QString& reason);

} // namespace NotWrittenAlert
