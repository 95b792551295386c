/*
 * Turns each call that arrives over D-Bus into one call on the handler and returns the handler's
 * bool as the reply. Dialling, hanging up and opening a URL become an AppleEvent for
 * HandleAppleEvent, while plain text goes to ServicePerform. The handler is held by reference and
 * must outlive the adaptor.
 */
#include "platform/DBusDialerAdaptor.h"

namespace {
QString Code(const char* code) { return QLatin1StringView(code); }
} // namespace

DBusDialerAdaptor::DBusDialerAdaptor(DBusService::Handler& handler, DBusService* service)
    : QDBusAbstractAdaptor(service), handler(handler)
{
    // Q_CLASSINFO needs the name as a literal and cannot use the constant, so the build stops here
    // if DBusService::Interface changes alone.
    static_assert(std::string_view(DBusService::Interface) == "com.velnorware.telvanta.Dialer");
}

bool DBusDialerAdaptor::Dial(const QString& number, const QString& name, const QString& loca,
                             const QString& abid, int etyp, bool drul, bool depr)
{
    const QVariantHash parameters{
        {Code(AppleEvent::DirectParameter), number},
        {QStringLiteral("name"), name},
        {QStringLiteral("loca"), loca},
        {QStringLiteral("abid"), abid},
        {QStringLiteral("etyp"), etyp},
        {QStringLiteral("drul"), drul},
        {QStringLiteral("depr"), depr},
    };
    return handler.HandleAppleEvent(
        AppleEvent(Code(AppleEvent::ApplicationClass), Code(AppleEvent::DialID), parameters));
}

bool DBusDialerAdaptor::HangUp()
{
    return handler.HandleAppleEvent(
        AppleEvent(Code(AppleEvent::ApplicationClass), Code(AppleEvent::HangUpID)));
}

bool DBusDialerAdaptor::GetURL(const QString& url)
{
    // This event has the same code for its class and its ID.
    return handler.HandleAppleEvent(AppleEvent(Code(AppleEvent::URLClass),
                                               Code(AppleEvent::URLClass),
                                               {{Code(AppleEvent::DirectParameter), url}}));
}

bool DBusDialerAdaptor::DialNumber(const QString& text)
{
    return handler.ServicePerform(text, Code(DBusService::DialNumberMessage));
}
