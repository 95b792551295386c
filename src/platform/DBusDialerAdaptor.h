#pragma once

#include "platform/DBusService.h"

#include <QDBusAbstractAdaptor>
#include <string_view>

// The D-Bus face of DBusService: each method turns its arguments into the Apple event or
// Services request it stands for and answers with the handler's result. The argument
// names show in the bus's introspection, so `gdbus call` and `dbus-send` find them.
class DBusDialerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velnorware.telvanta.Dialer")
public:
    DBusDialerAdaptor(DBusService::Handler& handler, DBusService* service);

public slots:
    bool Dial(const QString& number, const QString& name, const QString& loca,
              const QString& abid, int etyp, bool drul, bool depr);
    bool HangUp();
    bool GetURL(const QString& url);
    bool DialNumber(const QString& text);

private:
    DBusService::Handler& handler;
};
