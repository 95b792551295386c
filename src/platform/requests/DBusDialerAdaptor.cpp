/*
 * Turns calls from the session bus into requests to the handler. Each slot builds its request and
 * gives Answered a lambda that starts the handler with a callback; Answered then settles whether
 * the slot's return value or a later message carries the result. The handler is held by reference,
 * so it must outlive the adaptor.
 */
#include "platform/requests/DBusDialerAdaptor.h"

#include "platform/numbers/PhoneText.h"

#include <QDBusConnection>
#include <memory>
#include <optional>

namespace {
QString Code(const char* code) { return QLatin1StringView(code); }
} // namespace

DBusDialerAdaptor::DBusDialerAdaptor(DBusService::Handler& handler, DBusService* service)
    : QDBusAbstractAdaptor(service), handler(handler)
{
    static_assert(std::string_view(DBusService::Interface) == "com.velnorware.telvanta.Dialer");
}

bool DBusDialerAdaptor::Answered(const QDBusMessage& call,
                                 const std::function<void(DBusService::Handler::Answer)>& ask)
{
    struct Exchange {
        bool asking = true;
        std::optional<bool> result;
    };
    // Shared with the callback, which may run after this function has returned and its locals are
    // gone.
    const auto exchange = std::make_shared<Exchange>();
    ask([exchange, call](bool result) {
        if (exchange->asking)
            exchange->result = result;
        else
            QDBusConnection::sessionBus().send(call.createReply(result));
    });
    // An answer(true) given inside ask was stored and is returned below; from here on the callback
    // sends the reply itself.
    exchange->asking = false;
    if (exchange->result)
        return *exchange->result;
    // Qt then sends no reply of its own, so the false below never reaches the caller.
    call.setDelayedReply(true);
    return false;
}

bool DBusDialerAdaptor::Dial(const QString& number, const QString& name, const QString& loca,
                             const QString& abid, int etyp, bool drul, bool depr,
                             const QDBusMessage& call)
{
    const QVariantHash parameters{
        {Code(AppleEvent::DirectParameter), PhoneText::WithoutDirectionMarks(number)},
        {QStringLiteral("name"), name},
        {QStringLiteral("loca"), loca},
        {QStringLiteral("abid"), abid},
        {QStringLiteral("etyp"), etyp},
        {QStringLiteral("drul"), drul},
        {QStringLiteral("depr"), depr},
    };
    const AppleEvent event(Code(AppleEvent::ApplicationClass), Code(AppleEvent::DialID), parameters);
    // The lambda may capture by reference because Answered runs it before returning. The event is
    // a local, though: a handler that answers later must copy what it still needs.
    return Answered(call, [&](auto answer) { handler.HandleAppleEvent(event, std::move(answer)); });
}

bool DBusDialerAdaptor::HangUp(const QDBusMessage& call)
{
    const AppleEvent event(Code(AppleEvent::ApplicationClass), Code(AppleEvent::HangUpID));
    return Answered(call, [&](auto answer) { handler.HandleAppleEvent(event, std::move(answer)); });
}

bool DBusDialerAdaptor::GetURL(const QString& url, const QDBusMessage& call)
{
    const AppleEvent event(Code(AppleEvent::URLClass), Code(AppleEvent::URLClass),
                           {{Code(AppleEvent::DirectParameter), url}});
    return Answered(call, [&](auto answer) { handler.HandleAppleEvent(event, std::move(answer)); });
}

bool DBusDialerAdaptor::DialNumber(const QString& text, const QDBusMessage& call)
{
    return Answered(call, [&](auto answer) {
        handler.ServicePerform(PhoneText::WithoutDirectionMarks(text),
                               Code(DBusService::DialNumberMessage), std::move(answer));
    });
}
