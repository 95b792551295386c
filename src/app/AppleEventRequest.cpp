/*
 * Sorts an Apple event by its class and ID codes and copies out the parameters that kind of
 * request needs. Read picks the kind and passes a dial event on to ReadDial, which sets defaults
 * and then lets ReadText replace them. An event that matches no known pair returns the request as
 * constructed, so its kind stays NotHandled.
 */
#include "app/AppleEventRequest.h"

namespace {

bool Is(const QString& code, const char* expected)
{
    return code.compare(QLatin1StringView(expected), Qt::CaseInsensitive) == 0;
}

// An empty parameter leaves the default in place.
void ReadText(const AppleEvent& event, const char* keyword, QString& into)
{
    const QString text = event.StringParameter(QLatin1StringView(keyword));
    if (!text.isEmpty())
        into = text;
}

AppleEventRequest::DialParameters ReadDial(const AppleEvent& event)
{
    AppleEventRequest::DialParameters dial;
    dial.number = event.StringParameter(QLatin1StringView(AppleEvent::DirectParameter));
    // The defaults go in before the ReadText calls, which overwrite them only with non-empty text:
    // number "555" without a "name" gives the name "555".
    dial.name = dial.number;
    dial.location = QStringLiteral("main");
    ReadText(event, "name", dial.name);
    ReadText(event, "loca", dial.location);
    ReadText(event, "abid", dial.abid);
    dial.type = event.Int32Parameter(QStringLiteral("etyp"));
    // Either flag alone is enough; the second is read only when the first is false.
    dial.noDialRules = event.BooleanParameter(QStringLiteral("drul"))
        || event.BooleanParameter(QStringLiteral("depr"));
    return dial;
}

} // namespace

AppleEventRequest AppleEventRequest::Read(const AppleEvent& event)
{
    AppleEventRequest request;
    if (Is(event.EventClass(), AppleEvent::ApplicationClass)) {
        if (Is(event.EventID(), AppleEvent::DialID)) {
            request.kind = Kind::Dial;
            request.dial = ReadDial(event);
        } else if (Is(event.EventID(), AppleEvent::HangUpID)) {
            request.kind = Kind::HangUp;
        }
    } else if (Is(event.EventClass(), AppleEvent::URLClass)
               && Is(event.EventID(), AppleEvent::URLClass)) {
        request.kind = Kind::OpenURL;
        request.url = event.StringParameter(QLatin1StringView(AppleEvent::DirectParameter));
    }
    return request;
}
