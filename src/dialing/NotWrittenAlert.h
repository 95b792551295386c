#pragma once

#include <QString>

// A recent call or a call-log line that could not be written ("Recent Calls" and
// "Telvanta.log" in the program folder), or the program folder that could not be made for
// them. What stops one write (a read-only folder, a full disk, a file in the folder's
// place) mostly stops the other file and every later call too, so the user is told once
// per run, in an alert naming the file or folder and the reason; every failure also goes
// to standard error. The alert waits for the event loop, so the call that failed to be
// recorded (a D-Bus Dial among them) goes on and answers first; after the loop has ended
// (the save at the quit) standard error alone tells it.
namespace NotWrittenAlert {

// Whether this run has told the user.
extern bool told;

void Tell(const QString& path, const QString& reason);
// The last write of a run, when no alert can be shown any more (the event loop has ended,
// or the display is gone): standard error alone, the file and the reason in one line and
// what is lost (a sentence) in the next.
void TellAtEnd(const QString& path, const QString& reason, const QString& lost);

} // namespace NotWrittenAlert
