/*
 * Keeps one request's class, ID and parameters, and converts a parameter's stored QVariant on each
 * read, so a missing keyword, which yields an invalid QVariant, needs no check of its own.
 */
#include "platform/requests/AppleEvent.h"

AppleEvent::AppleEvent(QString eventClass, QString eventID, QVariantHash parameters)
    : eventClass(std::move(eventClass)), eventID(std::move(eventID)),
      parameters(std::move(parameters))
{
}

QString AppleEvent::StringParameter(const QString& keyword) const
{
    return parameters.value(keyword).toString();
}

qint32 AppleEvent::Int32Parameter(const QString& keyword) const
{
    bool ok = false;
    const qint32 value = parameters.value(keyword).toInt(&ok);
    return ok ? value : 0;
}

bool AppleEvent::BooleanParameter(const QString& keyword) const
{
    return parameters.value(keyword).toBool();
}
