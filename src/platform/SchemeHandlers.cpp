/*
 * Finds the application registered for a link scheme by running xdg-mime and returning its trimmed
 * output; an empty string stands for a malformed scheme or a failed query.
 */
#include "platform/SchemeHandlers.h"

#include <QProcess>
#include <QRegularExpression>

namespace SchemeHandlers {

QString DefaultHandler(const QString& scheme)
{
    // A scheme is letters, digits, "+", "-" and "."; anything else names no handler.
    static const QRegularExpression schemeSyntax(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    if (!schemeSyntax.match(scheme).hasMatch())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("x-scheme-handler/") + scheme.toLower()});
    // Blocks the calling thread for up to 10 seconds; a query still running by then is killed.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0) {
        query.kill();
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

} // namespace SchemeHandlers
