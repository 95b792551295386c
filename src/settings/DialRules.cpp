/*
 * Turns a number into the string to dial from one location. DialStringOf cleans the number and,
 * unless told to skip the rules, passes it to ParsePrefix. There Classify decides whether it is
 * international, national or local and rewrites its body to suit. ParsePrefix then puts the texts
 * of that class around the body, and the location's general prefix and postfix around the result.
 * Prefixes are tested in a fixed order, and the first that matches decides.
 */
#include "settings/DialRules.h"

#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <optional>

namespace Globals {

namespace {

enum class NumberClass { International, National, Local };

struct Classified {
    NumberClass kind;
    QString body;
};

// Every text starts with the empty text, null or not.
bool StartsWith(const QString& text, const QString& prefix)
{
    return prefix.size() <= text.size()
           && QStringView(text).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

QString RestAfter(const QString& text, const QString& prefix) { return text.mid(prefix.size()); }

// The first of the location's own area codes, in list order, that text starts with.
std::optional<QString> FindAreaCode(const Location& location, const QString& text)
{
    for (const QString& code : location.LocalCodes) {
        if (StartsWith(text, code))
            return code;
    }
    return std::nullopt;
}

// A number written in international form of the location's own country, after its
// country code: local when an own area code follows, else national.
Classified OwnCountry(const Location& location, const QString& r2)
{
    if (const auto code = FindAreaCode(location, r2)) {
        // With own code 30 and LocalAddPrefix 0, an r2 of 30123456 becomes 123456; with an empty
        // LocalAddPrefix it stays whole. StripLocalCode is not consulted for numbers in
        // international form.
        return {NumberClass::Local,
                location.LocalAddPrefix.isEmpty() ? r2 : RestAfter(r2, *code)};
    }
    return {NumberClass::National, location.LocalAddPrefix + r2};
}

Classified Classify(const Location& location, const QString& number)
{
    // Tested before LocalAddPrefix, which may begin the same way: with 00 and 0, the number
    // 0044201 would otherwise pass for national.
    if (StartsWith(number, location.IntlChangePrefix)) {
        const QString r1 = RestAfter(number, location.IntlChangePrefix);
        if (!StartsWith(r1, location.IntlCode))
            return {NumberClass::International, number};
        return OwnCountry(location, RestAfter(r1, location.IntlCode));
    }
    if (StartsWith(number, QStringLiteral("+"))) {
        const QString r1 = number.mid(1);
        if (!StartsWith(r1, location.IntlCode)) {
            return {NumberClass::International,
                    location.Deprefix ? location.IntlChangePrefix + r1 : number};
        }
        Classified own = OwnCountry(location, RestAfter(r1, location.IntlCode));
        // Without Deprefix the number keeps its + form, yet the kind found still selects the
        // national or local texts in ParsePrefix.
        if (!location.Deprefix)
            own.body = number;
        return own;
    }
    if (StartsWith(number, location.LocalAddPrefix)) {
        const QString r1 = RestAfter(number, location.LocalAddPrefix);
        if (const auto code = FindAreaCode(location, r1)) {
            return {NumberClass::Local,
                    location.StripLocalCode ? RestAfter(r1, *code) : number};
        }
        return {NumberClass::National, number};
    }
    // Reached only with a non-empty LocalAddPrefix, since an empty one matches every number in the
    // test above.
    if (const auto code = FindAreaCode(location, number))
        return {NumberClass::Local, location.StripLocalCode ? RestAfter(number, *code) : number};
    return {NumberClass::National,
            location.AddLocalPrefix ? location.LocalAddPrefix + number : number};
}

} // namespace

QString ParsePrefix(const QString& number, qint32 locationIndex)
{
    return ExceptionHandler::Guarded("Globals.ParsePrefix", [&] {
        // An empty number stays empty: it gains no prefix or postfix, and the location is not
        // looked up.
        if (number.isEmpty())
            return QString();
        const Location& location =
            Checked::Deref(Checked::At(Preferences::Locations, locationIndex));
        const Classified classified = Classify(location, number);
        QString wrapped;
        switch (classified.kind) {
        case NumberClass::International:
            wrapped = location.DialInterPrefix + classified.body + location.DialInterPostfix;
            break;
        case NumberClass::National:
            wrapped =
                location.DialNationalPrefix + classified.body + location.DialNationalPostfix;
            break;
        case NumberClass::Local:
            wrapped = location.DialLocalPrefix + classified.body + location.DialLocalPostfix;
            break;
        }
        // With DialPrefix 9, DialNationalPrefix 1 and no postfixes, the national body 0891234
        // comes out as 910891234.
        return location.DialPrefix + wrapped + location.DialPostfix;
    });
}

QString DialStringOf(const QString& number, bool noDialRules)
{
    const QString cleaned = CleanNumber(number);
    return noDialRules ? cleaned : ParsePrefix(cleaned, Preferences::cl);
}

} // namespace Globals
