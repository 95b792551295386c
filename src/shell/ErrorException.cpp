/*
 * Carries an error from where it arose to the user. Labels gather in the history while the
 * exception passes outward through the guards; ShowError then writes the log if asked, shows the
 * window and lets ExceptionHandler decide on quitting.
 */
#include "shell/ErrorException.h"

#include "platform/system/Bundle.h"
#include "platform/files/FileLocations.h"
#include "platform/files/RegularFile.h"
#include "platform/system/SystemInfo.h"
#include "shell/DateForms.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

#include <QDateTime>
#include <QDir>

ErrorException::ErrorException(const QString& message) : RuntimeException(message) {}

// Each label goes at the end, so the order of the calls gives the order of the trace: the
// innermost method, which adds first, stands on top.
void ErrorException::AddHistory(const QString& line)
{
    history += line;
    history += QLatin1Char(LineEnd);
}

bool ErrorException::WriteLog(QString* errorText) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const SystemInfo& system = SystemInfo::Current();
    // A part for which Gestalt has no value is written as 0, so the log is still produced.
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(system.Gestalt("sys1").value_or(0))
                                .arg(system.Gestalt("sys2").value_or(0))
                                .arg(system.Gestalt("sys3").value_or(0));
    const QString end(LineEnd);
    QString text;
    text += Bundle::DisplayName() + QLatin1Char(' ') + Bundle::ShortVersion() + end + end;
    text += QStringLiteral("Date and time: ") + DateForms::ShortDate(now.date())
            + QStringLiteral(" - ") + DateForms::LongTime(now.time()) + end + end;
    text += QStringLiteral("OS version: ") + version + end + end;
    text += QStringLiteral("Error message: ") + Message + end + end;
    text += QStringLiteral("Error backtrace:") + end;
    // No line end is added, because AddHistory has already closed each line with one.
    text += history;

    const QString path =
        QDir(FileLocations::Desktop()).filePath(Bundle::DisplayName() + " error.log");
    QString failure;
    if (RegularFile::SaveWhole(path, text.toUtf8(), &failure))
        return true;
    // The reason is optional; a caller that passes null learns only the result.
    if (errorText)
        *errorText = QDir::toNativeSeparators(path) + QStringLiteral(": ") + failure;
    return false;
}

void ErrorException::ShowError(bool writeLog)
{
    // The window tells where the log went only after the log is on disk, and says so
    // only when it is.
    QString logNote;
    if (writeLog) {
        QString failure;
        logNote = WriteLog(&failure)
                      ? QStringLiteral("A detailed error log was saved on your Desktop folder.")
                      : QStringLiteral("The error log could not be saved: ") + failure;
    }
    SubsystemServices::Current().ShowErrorWindowModal(Message, history, logNote);
    // Comes after the window call, so that a requested quit does not start before the error has
    // been shown.
    ExceptionHandler::HandlePostException();
}
