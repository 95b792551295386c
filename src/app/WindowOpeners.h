#pragma once

#include <QString>

// The windows that Globals opens for a contact's number from the Phone Book window and
// the status menu. Each call opens a window of its own and returns while it is open.
namespace Globals {

// The window that schedules a call to the number in the calendar.
void ShowiCalEvent(const QString& name, const QString& number);

// The window that sends a text message to the number.
void SendSMS(const QString& name, const QString& number);

} // namespace Globals
