#pragma once

#include "platform/requests/DBusService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <string_view>

// The D-Bus face of DBusService: each method turns its arguments into the Apple event or
// Services request it stands for and answers with the handler's result. The argument
// names show in the bus's introspection, so `gdbus call` and `dbus-send` find them. A number
// loses the direction marks of bidirectional text, which would show it in another order
// than it is dialled.
class DBusDialerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velnorware.telvanta.Dialer")
public:
    DBusDialerAdaptor(DBusService::Handler& handler, DBusService* service);

public slots:
    // Each takes the call's message last, to answer it later when the handler does.
    bool Dial(const QString& number, const QString& name, const QString& loca,
              const QString& abid, int etyp, bool drul, bool depr, const QDBusMessage& call);
    bool HangUp(const QDBusMessage& call);
    bool GetURL(const QString& url, const QDBusMessage& call);
    bool DialNumber(const QString& text, const QDBusMessage& call);

private:
    // Asks the handler and gives its answer as the call's result when it comes at once, or
    // as a reply of its own when it comes later.
    static bool Answered(const QDBusMessage& call,
                         const std::function<void(DBusService::Handler::Answer)>& ask);

    DBusService::Handler& handler;
};
