/*
 * Passes both requests straight to the current calendar service and returns its result unchanged,
 * keeping no state.
 */
#include "calendar/iCalScripts.h"

namespace Globals {

CalendarService::Result NewiCalToDo(const QString& title, const QString& link)
{
    return CalendarService::Current().NewToDo(title, link);
}

CalendarService::Result NewiCalEvent(QDate date, const QString& title, const QString& link)
{
    return CalendarService::Current().NewEvent(date, title, link);
}

} // namespace Globals
