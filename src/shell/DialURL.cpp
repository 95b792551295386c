#include "shell/DialURL.h"

#include "platform/numbers/PhoneText.h"
#include "shell/ExceptionHandler.h"
#include "shell/URLCoding.h"

namespace DialURL {

namespace {

const QLatin1StringView prefix(Prefix);
const QLatin1StringView scheme("telvanta:");
const QLatin1StringView identifier("com.velnorware.telvanta");

// GLib, with gvfs, hands a link over as a URI with an authority and a path: the program's
// link gets an empty path before its query ("telvanta://com.velnorware.telvanta/?…"), and
// one written without the authority's slashes ("telvanta:com.velnorware.telvanta?…") an
// empty authority ("telvanta:///com.velnorware.telvanta?…"). Each is the same link, and is
// read in the form the program writes.
QString AsWritten(const QString& link)
{
    if (!link.startsWith(scheme, Qt::CaseInsensitive))
        return link;
    QStringView rest = QStringView(link).mid(scheme.size());
    if (rest.startsWith(u"///"))
        rest = rest.mid(3);
    else if (rest.startsWith(u"//"))
        rest = rest.mid(2);
    if (!rest.startsWith(identifier, Qt::CaseInsensitive))
        return link;
    QStringView query = rest.mid(identifier.size());
    if (query.startsWith(u"/?"))
        query = query.mid(1);
    if (!query.startsWith(u'?'))
        return link;
    return prefix + query.mid(1).toString();
}

// The query as it has to be split, and whether its keys and values still need decoding.
struct Query {
    QString text;
    bool codedByField = false;
};

std::optional<Query> FindQuery(const QString& url)
{
    const QString raw = AsWritten(url.trimmed());
    if (raw.startsWith(prefix, Qt::CaseInsensitive) && raw.indexOf(u'&', prefix.size()) >= 0)
        return Query{raw.mid(prefix.size()), true};
    const QString decoded = AsWritten(Globals::URLdecode(raw).trimmed());
    if (!decoded.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    return Query{decoded.mid(prefix.size()), false};
}

bool IsOn(const QString& value)
{
    for (const char* on : {"1", "true", "yes"}) {
        if (value.compare(QLatin1StringView(on), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsKey(const QString& key, const char* name)
{
    return key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

} // namespace

bool HandleURL(const QString& url, QList<Pair>& pairs)
{
    return ExceptionHandler::Guarded("App.HandleURL", [&] {
        const std::optional<Query> query = FindQuery(url);
        if (!query)
            return false;
        for (const QString& coded : query->text.split(u'&')) {
            // A field is decoded before its "=" is looked for, so a coded "=" divides key
            // and value as a plain one does; only a coded "&" stays inside its value.
            const QString field = query->codedByField ? Globals::URLdecode(coded) : coded;
            const qsizetype equals = field.indexOf(u'=');
            if (equals <= 0)
                return false;
            pairs.append({field.left(equals).trimmed(), field.mid(equals + 1).trimmed()});
        }
        return true;
    });
}

std::optional<DialURLRequest> Read(const QString& url)
{
    QList<Pair> pairs;
    if (!HandleURL(url, pairs))
        return std::nullopt;
    QString action;
    DialURLRequest request;
    for (const auto& [key, value] : pairs) {
        if (IsKey(key, "action"))
            action = value;
        else if (IsKey(key, "phone"))
            request.phone = PhoneText::WithoutDirectionMarks(value);
        else if (IsKey(key, "name"))
            request.name = value;
        else if (IsKey(key, "nodialrules") && IsOn(value))
            request.noDialRules = true;
    }
    if (request.phone.isEmpty())
        return std::nullopt;
    if (IsKey(action, "dial"))
        request.action = DialURLRequest::Action::Dial;
    else if (IsKey(action, "ask"))
        request.action = DialURLRequest::Action::Ask;
    else
        return std::nullopt;
    if (request.name.isEmpty())
        request.name = request.phone;
    return request;
}

} // namespace DialURL

namespace Globals {

QString MakeDialURL(DialURLRequest::Action action, const QString& name, const QString& phone)
{
    const auto actionText = action == DialURLRequest::Action::Ask ? QStringLiteral("ask")
                                                                   : QStringLiteral("dial");
    return QLatin1StringView(DialURL::Prefix) + QStringLiteral("action=") + actionText
        + QStringLiteral("&name=") + URLencode(name) + QStringLiteral("&phone=")
        + URLencode(phone);
}

} // namespace Globals
