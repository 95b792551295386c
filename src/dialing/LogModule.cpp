#include "dialing/LogModule.h"

#include "dialing/NotWrittenAlert.h"
#include "dialing/ProgramFolder.h"
#include "platform/files/RegularFile.h"
#include "shell/DateForms.h"
#include "shell/ExceptionHandler.h"

#include <QDateTime>
#include <QStringList>

namespace LogModule {

QString LogFile;

namespace {

const QString LogFileName = QStringLiteral("Telvanta.log");

// A field with every control character and line or paragraph separator as a blank, so
// that nothing a caller passes can add a field or start a record of its own.
QString Field(QString text)
{
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

// Sets LogFile when the program folder can be had; failure says why it cannot.
void FindLogFile(ProgramFolder::Failure* failure)
{
    const QString folder = ProgramFolder::Make(failure);
    if (!folder.isEmpty())
        LogFile = folder + '/' + LogFileName;
}

bool HaveLogFile(ProgramFolder::Failure* failure = nullptr)
{
    if (LogFile.isEmpty())
        FindLogFile(failure);
    return !LogFile.isEmpty();
}

// One record, written whole or not at all, so a full disk cannot glue the next record to
// the torn end of this one.
void AppendLine(const QString& line)
{
    ProgramFolder::Failure failure;
    if (!HaveLogFile(&failure)) {
        NotWrittenAlert::Tell(failure.path, failure.reason);
        return;
    }
    QString problem;
    if (!RegularFile::AppendWhole(LogFile, (line + '\n').toUtf8(), &problem))
        NotWrittenAlert::Tell(LogFile, problem);
}

// date TAB time TAB the record's own fields, with one reading of the clock.
QString Record(const QStringList& fields)
{
    const QDateTime now = QDateTime::currentDateTime();
    QStringList line{Field(DateForms::ShortDate(now.date())), Field(DateForms::LongTime(now.time()))};
    for (const QString& field : fields)
        line.append(Field(field));
    return line.join('\t');
}

} // namespace

void LogFileCreate()
{
    ExceptionHandler::Guarded("LogModule.LogFileCreate", [] { FindLogFile(nullptr); });
}

void LogCall(const QString& label, const QString& number)
{
    ExceptionHandler::Guarded("LogModule.LogCall", [&] {
        AppendLine(Record({QStringLiteral("Dial ") + label, number}));
    });
}

void LogEvent(const QString& text)
{
    ExceptionHandler::Guarded("LogModule.LogEvent", [&] { AppendLine(Record({text})); });
}

void LogMark()
{
    ExceptionHandler::Guarded("LogModule.LogMark", [] {
        const QDateTime now = QDateTime::currentDateTime();
        AppendLine(QStringLiteral("===== ") + Field(DateForms::AbbreviatedDate(now.date()))
                   + QStringLiteral(" ===== ") + Field(DateForms::LongTime(now.time()))
                   + QStringLiteral(" ====="));
    });
}

QString LogGet()
{
    return ExceptionHandler::Guarded("LogModule.LogGet", []() -> QString {
        if (!HaveLogFile())
            return {};
        RegularFile file(LogFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    });
}

bool LogClear(ProgramFolder::Failure* failure)
{
    return ExceptionHandler::Guarded("LogModule.LogClear", [failure] {
        ProgramFolder::Failure problem;
        bool cleared = HaveLogFile(&problem);
        if (cleared) {
            // Emptied in place, which cannot fail half-way: the file is opened with
            // O_TRUNC or not at all.
            RegularFile file(LogFile);
            cleared = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            if (!cleared)
                problem = {LogFile, file.errorString()};
        }
        if (!cleared && failure)
            *failure = problem;
        return cleared;
    });
}

} // namespace LogModule
