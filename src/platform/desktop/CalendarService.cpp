/*
 * Turns a title and a link into a calendar item, saves it as an .ics file and passes that file to
 * the desktop's opener. NewToDo and NewEvent build the item under a fresh identifier and meet in
 * HandOver, which saves before it opens. Callers go through Current, which prefers a service set
 * by Install.
 */
#include "platform/desktop/CalendarService.h"

#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/ICalendarWriter.h"
#include "platform/files/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace {

std::unique_ptr<CalendarService>& Installed()
{
    static std::unique_ptr<CalendarService> service;
    return service;
}

ICalendarWriter::Item NewItem(const QString& title, const QString& link)
{
    // HandOver names the file after the part before the @, so "ab12@telvanta" would give ab12.ics.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@telvanta"),
            QDateTime::currentDateTimeUtc(), title, link};
}

} // namespace

CalendarService::Result CalendarService::NewToDo(const QString& title, const QString& link)
{
    const ICalendarWriter::Item item = NewItem(title, link);
    return HandOver(item.uid, ICalendarWriter::ToDo(item));
}

CalendarService::Result CalendarService::NewEvent(QDate date, const QString& title,
                                                  const QString& link)
{
    const ICalendarWriter::Item item = NewItem(title, link);
    return HandOver(item.uid, ICalendarWriter::Event(item, date));
}

QString CalendarService::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

CalendarService::Result CalendarService::HandOver(const QString& uid, const QByteArray& calendar)
{
    Result result;
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) {
        result.problem = QStringLiteral("the folder could not be made");
        return result;
    }
    // The name comes from the item's own identifier, never from the title.
    const QString path = QDir(folder).filePath(uid.section(u'@', 0, 0) + QStringLiteral(".ics"));
    // On failure file stays empty and nothing is opened.
    if (!RegularFile::SaveWhole(path, calendar, &result.problem))
        return result;
    result.file = path;
    // The return value is dropped: an item that no program opens still counts as written.
    DesktopServices::Current().OpenURL(DesktopServices::FileURL(path),
                                       QStringLiteral("the calendar item"));
    return result;
}

CalendarService& CalendarService::Current()
{
    static CalendarService real;
    return Installed() ? *Installed() : real;
}

void CalendarService::Install(std::unique_ptr<CalendarService> service)
{
    // Destroys any service installed before, so a reference to it from Current must not be kept
    // across this call.
    Installed() = std::move(service);
}
