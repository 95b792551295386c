/*
 * Picks one reply by the call's member name, and sends it only if the caller wants one. The
 * interface named in the call's first argument is not looked at.
 */
#include "platform/tray/DBusReadOnlyProperties.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

void AnswerReadOnlyProperties(const QDBusMessage& call, const QDBusConnection& connection,
                              const QVariantMap& properties)
{
    const QList<QVariant> arguments = call.arguments();
    QDBusMessage answer;
    if (call.member() == QLatin1String("GetAll")) {
        answer = call.createReply(QVariant(properties));
    } else if (call.member() == QLatin1String("Get") && arguments.size() == 2) {
        const auto found = properties.constFind(arguments.at(1).toString());
        // Get must return a D-Bus variant, hence the QDBusVariant around the value.
        answer = found == properties.cend()
                     ? call.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property"))
                     : call.createReply(QVariant::fromValue(QDBusVariant(*found)));
    } else {
        // Besides Set, a Get without exactly two arguments also ends here.
        answer = call.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Properties are read-only"));
    }
    if (call.isReplyRequired())
        connection.send(answer);
}
