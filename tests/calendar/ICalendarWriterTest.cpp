/*
 * Checks how titles, links and days turn into iCalendar data. The first tests compare the writer's
 * escaping, coding, folding and assembled items with exact strings and bytes. The later ones go
 * through the calendar service, which writes a file and asks the desktop to open it; a separate
 * reader, python3-icalendar, then parses what was written. Those later tests share one folder on
 * disk, so their fixture removes it before and after each test.
 */
#include "platform/desktop/CalendarService.h"
#include "platform/desktop/ICalendarWriter.h"
#include "shell/DialURL.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Backslash, comma and semicolon gain a backslash, and a line break becomes a backslash and an
// "n". CR LF counts as one break, so two of them in a row give two "\n", not four. The tab passes,
// while the other control characters tried here are dropped.
TEST(ICalendarWriter, EscapesText)
{
    // The literals with \x1f and \x7f are broken up because a hex escape takes in the hex digits
    // that follow it: in "\x1fdel" the "de" would become part of the number.
    const QList<std::pair<QString, QString>> cases = {
        {"Call Ann at 555", "Call Ann at 555"},
        {"Smith, Jones; Sons", "Smith\\, Jones\\; Sons"},
        {"back\\slash", "back\\\\slash"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\nb"},
        {"a\rb", "a\\nb"},
        {"a\n\nb", "a\\n\\nb"},
        {"a\r\n\r\nb", "a\\n\\nb"},
        {"tab\tstays", "tab\tstays"},
        {QString("bell\aand\x1f""del\x7f") + "end", "bellanddelend"},
        {"x\nEND:VTODO\nBEGIN:VEVENT", "x\\nEND:VTODO\\nBEGIN:VEVENT"},
        {"Zoë: \"quoted\" ☎", "Zoë: \"quoted\" ☎"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ICalendarWriter::EscapeText(text), escaped);
    }
}

// A percent sign passes as it stands, so a link that is already coded is not coded twice: "%20"
// does not become "%2520". What does need coding is coded per UTF-8 octet, which makes two codes
// of "ë".
TEST(ICalendarWriter, CodesWhatMayNotStandInAUri)
{
    const QList<std::pair<QString, QString>> cases = {
        {"telvanta://com.velnorware.telvanta?action=ask&name=A%20B&phone=+1",
         "telvanta://com.velnorware.telvanta?action=ask&name=A%20B&phone=+1"},
        {"a b\r\nc", "a%20b%0D%0Ac"},
        {"q\"\\", "q%22%5C"},
        {"ë", "%C3%AB"},
    };
    for (const auto& [uri, value] : cases) {
        SCOPED_TRACE(uri.toStdString());
        EXPECT_EQ(ICalendarWriter::UriValue(uri), value);
    }
}

TEST(ICalendarWriter, FoldsLinesAt75OctetsBetweenCharacters)
{
    const QString a74(74, u'a');
    const QString a75(75, u'a');
    struct Case {
        const char* what;
        QString line;
        // Bytes rather than a QString, because the limit counts octets: "ë" is one QChar but two
        // octets, and "😀" is two QChars but four octets.
        QByteArray folded;
    };
    // The blank that opens a continuation counts toward its 75 octets, which leaves 74 for text:
    // 150 letters split into 75, 74 and 1. After 74 letters "ë" would reach octet 76, so it moves
    // whole to the next line.
    const QList<Case> cases = {
        {"short", "SUMMARY:x", "SUMMARY:x\r\n"},
        {"75 octets fit", a75, a75.toUtf8() + "\r\n"},
        {"76 octets fold", a75 + "b", a75.toUtf8() + "\r\n b\r\n"},
        {"continuations hold 74 octets after the blank", a75 + a74 + "c",
         a75.toUtf8() + "\r\n " + a74.toUtf8() + "\r\n c\r\n"},
        // "ë" is two octets: the first line ends before it rather than inside it
        {"a character is never cut", a74 + "ë", a74.toUtf8() + "\r\n ë\r\n"},
        {"a four-octet character", a74 + "😀b", a74.toUtf8() + "\r\n 😀b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folded = ICalendarWriter::Fold(c.line);
        EXPECT_EQ(folded, c.folded);
        // Splitting at LF leaves the CR on each piece, hence 76 and not 75. The piece after the
        // last CR LF is empty and passes.
        for (const QByteArray& line : folded.split('\n'))
            EXPECT_LE(line.size(), 76) << "75 octets and the CR";
    }
}

TEST(ICalendarWriter, ToDoAndEventHoldTheirProperties)
{
    const ICalendarWriter::Item item{"id-1@telvanta",
                                     QDateTime(QDate(2008, 12, 1), QTime(9, 0), Qt::UTC),
                                     "Call Ann, now", "telvanta://x?a=1"};
    const QByteArray todo = ICalendarWriter::ToDo(item);
    // The check stops at "PRODID:", so the product's own text may change without breaking this
    // test.
    EXPECT_TRUE(todo.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    EXPECT_TRUE(todo.contains(
        "\r\nBEGIN:VTODO\r\nUID:id-1@telvanta\r\nDTSTAMP:20081201T090000Z\r\n"));
    EXPECT_TRUE(todo.contains("\r\nSUMMARY:Call Ann\\, now\r\n"));
    EXPECT_TRUE(todo.contains("\r\nURL:telvanta://x?a=1\r\n"));
    EXPECT_FALSE(todo.contains("DTSTART"));
    EXPECT_TRUE(todo.endsWith("END:VTODO\r\nEND:VCALENDAR\r\n"));

    // DTEND names the first day after the event, so an event of one day ends on the next date. 31
    // December shows that this carries into the next year.
    const QByteArray event = ICalendarWriter::Event(item, QDate(2008, 12, 31));
    EXPECT_TRUE(event.contains("\r\nBEGIN:VEVENT\r\n"));
    EXPECT_TRUE(event.contains("\r\nDTSTART;VALUE=DATE:20081231\r\nDTEND;VALUE=DATE:20090101\r\n"));
    EXPECT_TRUE(event.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));
}

// What Debian's python3-icalendar reads from a file: one object per component.
QJsonArray ParsedByPythonIcalendar(const QString& path)
{
    // walk() yields the calendar itself before the components inside it, so index 0 is the
    // VCALENDAR and index 1 the item. The "kind" entries keep the Python type, which tells a whole
    // day (date) from a moment (datetime).
    const QString script = QStringLiteral(R"(
import json, sys, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
components = []
for component in calendar.walk():
    found = {'name': component.name}
    for key in ('SUMMARY', 'DESCRIPTION', 'URL', 'UID', 'VERSION', 'PRODID'):
        if key in component:
            found[key] = str(component[key])
    for key in ('DTSTART', 'DTEND'):
        if key in component:
            value = component[key].dt
            found[key] = value.isoformat()
            found[key + ' kind'] = type(value).__name__
    components.append(found)
print(json.dumps(components))
)");
    QProcess python;
    // Debian's interpreter, which has the packaged module whatever else is on the PATH.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // A start that fails, a run over 60 seconds and a non-zero exit end here alike. ADD_FAILURE is
    // used because an ASSERT cannot return a value; the caller's check of the array's size then
    // stops the test.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3-icalendar (installed by scripts/setup.sh) failed: "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

class CalendarFiles : public testing::Test {
protected:
    void SetUp() override { QDir(CalendarService::Folder()).removeRecursively(); }
    void TearDown() override { QDir(CalendarService::Folder()).removeRecursively(); }

    // Keeps the URLs that the service asks to open; its result sets whether opening is reported as
    // successful.
    ScopedRecordingDesktopServices desktop;
};

TEST_F(CalendarFiles, ATitleCannotAddPropertiesAndAnIndependentReaderAgrees)
{
    // No backslash: this reader takes the "%5C" that codes one in the link for an escape
    // of its own; the escaping table covers backslashes.
    const QString name = "Zoë Ærøskøbing-Müller, \"Sales\" & Co=1; Ltd (work)";
    // If one of these line breaks reached the file raw, the to-do would close early and a VEVENT
    // would follow it, with a summary and URL of its own.
    const QString title = "Call " + name + " at +44 20 7946 0000\nEND:VTODO\nBEGIN:VEVENT\n"
                          "SUMMARY:injected, really;\r\nURL:http://elsewhere";
    const QString link =
        Globals::MakeDialURL(DialURLRequest::Action::Ask, name, "+44 20 7946 0000");

    const CalendarService::Result todo = CalendarService().NewToDo(title, link);
    ASSERT_FALSE(todo.file.isEmpty());
    EXPECT_EQ(QFileInfo(todo.file).absolutePath(),
              QFileInfo(CalendarService::Folder()).absoluteFilePath());
    EXPECT_TRUE(todo.file.endsWith(".ics"));
    ASSERT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(todo.file)});

    const QJsonArray parsed = ParsedByPythonIcalendar(todo.file);
    // The calendar and one to-do; a third component would mean that the title had started one.
    ASSERT_EQ(parsed.size(), 2) << QJsonDocument(parsed).toJson().toStdString();
    EXPECT_EQ(parsed[0]["name"], "VCALENDAR");
    EXPECT_EQ(parsed[0]["VERSION"], "2.0");
    const QJsonObject item = parsed[1].toObject();
    EXPECT_EQ(item["name"], "VTODO");
    // CR LF was escaped as a single break and the reader gives it back as LF, so the expected
    // title is changed in the same way.
    EXPECT_EQ(item["SUMMARY"].toString(), QString(title).replace("\r\n", "\n"));
    EXPECT_EQ(item["URL"].toString(), link);
    // The link stands in the item twice, as a URL value and as description text, and both must
    // come back unchanged.
    EXPECT_EQ(item["DESCRIPTION"].toString(), link);
    EXPECT_FALSE(item.contains("DTSTART"));

    // The link that the calendar hands back names the same contact and number.
    const std::optional<DialURLRequest> request = DialURL::Read(item["URL"].toString());
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->name, name);
    EXPECT_EQ(request->phone, "+44 20 7946 0000");
    EXPECT_EQ(request->action, DialURLRequest::Action::Ask);

    // Every physical line keeps to 75 octets.
    QFile file(todo.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n'))
        EXPECT_LE(line.size(), 76);
}

TEST_F(CalendarFiles, AnEventFillsTheChosenDay)
{
    const CalendarService::Result event =
        CalendarService().NewEvent(QDate(2008, 12, 31), "Call Ann at 555", "telvanta://x");
    const QJsonArray parsed = ParsedByPythonIcalendar(event.file);
    ASSERT_EQ(parsed.size(), 2);
    const QJsonObject item = parsed[1].toObject();
    EXPECT_EQ(item["name"], "VEVENT");
    EXPECT_EQ(item["SUMMARY"], "Call Ann at 555");
    EXPECT_EQ(item["DTSTART"], "2008-12-31");
    EXPECT_EQ(item["DTSTART kind"], "date");
    EXPECT_EQ(item["DTEND"], "2009-01-01");
}

TEST_F(CalendarFiles, EachItemGetsAFileOfItsOwnAndAnUnopenedFileIsSaid)
{
    ScopedRecordingAlerts alerts;
    // Set before the items are made, so that each opening fails and raises an alert of its own.
    desktop->result = false;
    const CalendarService::Result first = CalendarService().NewToDo("A", "telvanta://x");
    const CalendarService::Result second = CalendarService().NewToDo("A", "telvanta://x");
    ASSERT_EQ(alerts->requests.size(), 2);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the calendar item.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains("\"" + first.file + "\""));
    EXPECT_NE(first.file, second.file);
    // A failed opening does not delete the file: the path named in the alert still leads to the
    // item.
    EXPECT_TRUE(QFileInfo::exists(first.file));
    EXPECT_TRUE(QFileInfo::exists(second.file));
}

TEST_F(CalendarFiles, AFolderThatCannotBeMadeIsReported)
{
    // A file where the folder should be.
    QDir().mkpath(QFileInfo(CalendarService::Folder()).absolutePath());
    QFile blocker(CalendarService::Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const CalendarService::Result result = CalendarService().NewToDo("A", "telvanta://x");
    EXPECT_TRUE(result.file.isEmpty());
    EXPECT_TRUE(desktop->opened.isEmpty());
    // The fixture's removeRecursively clears directories only, so this plain file has to be
    // removed here or it would block the folder for later tests.
    QFile::remove(CalendarService::Folder());
}

} // namespace
