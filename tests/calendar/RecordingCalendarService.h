#pragma once

#include "platform/desktop/CalendarService.h"

#include <QList>
#include <QStringList>

// A calendar service that writes nothing: each item is recorded as its kind and texts,
// the date in ISO form first for an event, and answered with `result`.
class RecordingCalendarService : public CalendarService {
public:
    Result NewToDo(const QString& title, const QString& link) override
    {
        items.append({"ToDo", title, link});
        return result;
    }
    Result NewEvent(QDate date, const QString& title, const QString& link) override
    {
        items.append({"Event", date.toString(Qt::ISODate), title, link});
        return result;
    }

    QList<QStringList> items;
    Result result{"/tmp/item.ics"};
};

// Puts a RecordingCalendarService in place for the life of the object.
class ScopedRecordingCalendarService {
public:
    ScopedRecordingCalendarService() : recorder(new RecordingCalendarService)
    {
        CalendarService::Install(std::unique_ptr<CalendarService>(recorder));
    }
    ~ScopedRecordingCalendarService() { CalendarService::Install(nullptr); }
    ScopedRecordingCalendarService(const ScopedRecordingCalendarService&) = delete;
    ScopedRecordingCalendarService& operator=(const ScopedRecordingCalendarService&) = delete;

    RecordingCalendarService* operator->() const { return recorder; }

private:
    RecordingCalendarService* recorder;
};
