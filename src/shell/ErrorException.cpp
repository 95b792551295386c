#include "shell/ErrorException.h"

ErrorException::ErrorException(const QString& message) : RuntimeException(message) {}

void ErrorException::AddHistory(const QString& line)
{
    history += line;
    history += QLatin1Char('\n');
}

#include "platform/Bundle.h"
#include "platform/FileLocations.h"
#include "platform/SystemInfo.h"
#include "shell/ExceptionHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

bool ErrorException::WriteLog(QString* errorText) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(SystemInfo::Current().Gestalt("sys1").value_or(0))
                                .arg(SystemInfo::Current().Gestalt("sys2").value_or(0))
                                .arg(SystemInfo::Current().Gestalt("sys3").value_or(0));
    const QLocale locale;
    QString text;
    text += Bundle::DisplayName() + QLatin1Char(' ') + Bundle::ShortVersion() + "\n\n";
    text += "Date and time: " + locale.toString(now.date(), QLocale::ShortFormat) + " - "
            + locale.toString(now.time(), QLocale::LongFormat) + "\n\n";
    text += "OS version: " + version + "\n\n";
    text += "Error message: " + Message + "\n\n";
    text += "Error backtrace:\n";
    text += history;

    const QString path =
        QDir(FileLocations::Desktop()).filePath(Bundle::DisplayName() + " error.log");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(text.toUtf8()) < 0 || !file.flush()) {
        if (errorText)
            *errorText = path + ": " + file.errorString();
        return false;
    }
    return true;
}

void ErrorException::ShowError(bool writeLog)
{
    if (writeLog)
        WriteLog();
    ExceptionHandler::HandlePostException();
}
