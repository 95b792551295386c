#pragma once

#include "platform/desktop/CalendarService.h"

#include <QDate>
#include <QString>

// The two requests the scheduling window makes of the calendar program. Each returns once
// the item has been handed over, with where it went.
namespace Globals {

// A to-do item with the title and the link.
CalendarService::Result NewiCalToDo(const QString& title, const QString& link);
// An event on the date with the title and the link.
CalendarService::Result NewiCalEvent(QDate date, const QString& title, const QString& link);

} // namespace Globals
