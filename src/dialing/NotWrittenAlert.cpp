/*
 * Prints every reported failure to standard error and flushes it; Tell also queues one alert per
 * run, guarded by told, a flag TellAtEnd neither reads nor sets.
 */
#include "dialing/NotWrittenAlert.h"

#include "shell/AlertFunctions.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace NotWrittenAlert {

bool told = false;

void Tell(const QString& path, const QString& reason)
{
    std::fprintf(stderr, "Telvanta: could not write %s (%s).\n", qUtf8Printable(path),
                 qUtf8Printable(reason));
    std::fflush(stderr);
    if (told)
        return;
    // Set before the alert is queued, so a second failure reported before the event loop runs it
    // queues no other. The lambda copies both strings, as it outlives this call.
    told = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [path, reason] {
        Globals::ErrorAlert(
            QStringLiteral("Your calls could not be recorded."),
            QStringLiteral("Telvanta could not write \"%1\" (%2). Calls that cannot be written "
                           "there are missing from the recent calls or the call log. This is "
                           "told once until Telvanta is started again.")
                .arg(path, reason));
    });
}

void TellAtEnd(const QString& path, const QString& reason, const QString& lost)
{
    std::fprintf(stderr, "Telvanta: could not write %s (%s).\nTelvanta: %s\n", qUtf8Printable(path),
                 qUtf8Printable(reason), qUtf8Printable(lost));
    std::fflush(stderr);
}

} // namespace NotWrittenAlert
