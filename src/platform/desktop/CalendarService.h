#pragma once

#include <QDate>
#include <QString>
#include <memory>

// Puts a to-do or an event into the user's calendar program: the item is written as an
// iCalendar file under a name of its own in the program's cache folder and handed to the
// desktop's handler of calendar files, which imports it; when none opens it, the user is
// told (DesktopServices). Tests put a recorder in its place.
class CalendarService {
public:
    // Where an item went.
    struct Result {
        QString file;    // the file written; empty when it could not be written
        QString problem; // why it could not be written
    };

    virtual ~CalendarService() = default;

    virtual Result NewToDo(const QString& title, const QString& link);
    // An event that fills the whole of the given day.
    virtual Result NewEvent(QDate date, const QString& title, const QString& link);

    // The folder the files are written into.
    static QString Folder();

    static CalendarService& Current();
    // Tests put a service of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<CalendarService> service);

private:
    static Result HandOver(const QString& uid, const QByteArray& calendar);
};
