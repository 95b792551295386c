/*
 * Asks xdg-mime for the handler of a link scheme and passes the trimmed output to the callback. A
 * malformed scheme gets an empty answer without a query.
 */
#include "platform/desktop/SchemeHandlers.h"

#include "platform/system/ProgramQuery.h"

#include <QMetaObject>
#include <QRegularExpression>

namespace SchemeHandlers {

namespace {
constexpr int XdgMimeTimeoutMs = 10000;
}

void DefaultHandler(const QString& scheme, QObject* context,
                    std::function<void(const QString&)> answer)
{
    // A scheme is letters, digits, "+", "-" and "."; anything else names no handler.
    static const QRegularExpression schemeSyntax(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    if (!schemeSyntax.match(scheme).hasMatch()) {
        // Queued, so the callback does not run before this function returns; Qt drops the call if
        // the context is destroyed first.
        QMetaObject::invokeMethod(context, [answer] { answer({}); }, Qt::QueuedConnection);
        return;
    }
    ProgramQuery::Ask(QStringLiteral("xdg-mime"),
                      {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/") + scheme.toLower()},
                      XdgMimeTimeoutMs, context,
                      [answer](const std::optional<QByteArray>& output) {
                          // No output at all and blank output both give an empty answer.
                          answer(output ? QString::fromUtf8(*output).trimmed() : QString());
                      });
}

} // namespace SchemeHandlers
