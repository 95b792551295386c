#pragma once

#include <QVariantMap>

class QDBusConnection;
class QDBusMessage;

// Answers a call of org.freedesktop.DBus.Properties on an object whose properties are all
// read-only: GetAll and Get from properties, an error for a property it lacks or a Set.
void AnswerReadOnlyProperties(const QDBusMessage& call, const QDBusConnection& connection,
                              const QVariantMap& properties);
