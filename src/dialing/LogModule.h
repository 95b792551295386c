#pragma once

#include "dialing/ProgramFolder.h"

#include <QString>

// The call log "Telvanta.log" in the program folder: UTF-8 text, one record per line,
// fields separated by TAB. Callers decide what is logged (the current location's LogCalls
// and LogEvents); every line is one open, append and close, so the log window can read
// the file between any two lines. A record is written whole or not at all, and one that
// cannot be written, for the file's sake or the folder's, is told (NotWrittenAlert).
namespace LogModule {

// The log file's path; empty until LogFileCreate finds the program folder, then kept.
extern QString LogFile;

// Makes the program folder when missing and sets LogFile; leaves it empty when the folder
// cannot be had, and the next operation tries again.
void LogFileCreate();

// Appends: date TAB time TAB "Dial " + label TAB number.
void LogCall(const QString& label, const QString& number);
// Appends: date TAB time TAB text.
void LogEvent(const QString& text);
// Appends: "===== " + date + " ===== " + time + " =====".
void LogMark();

// The whole file; "" when it is missing or cannot be read.
QString LogGet();
// Empties the file, creating it when missing; false when it could not, and then the file
// keeps what it held and failure names the file or folder that could not be written and
// why. The caller tells the user.
bool LogClear(ProgramFolder::Failure* failure = nullptr);

} // namespace LogModule
