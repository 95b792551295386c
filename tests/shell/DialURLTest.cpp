#include "shell/DialURL.h"
#include "shell/URLCoding.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using Action = DialURLRequest::Action;

const QString prefix = QStringLiteral("telvanta://com.velnorware.telvanta?");

struct Accepted {
    QString url;
    Action action;
    QString phone;
    QString name;
    bool noDialRules;
};

void ExpectRequest(const std::optional<DialURLRequest>& request, const Accepted& expected)
{
    ASSERT_TRUE(request.has_value()) << expected.url.toStdString();
    EXPECT_EQ(request->action, expected.action) << expected.url.toStdString();
    EXPECT_EQ(request->phone, expected.phone) << expected.url.toStdString();
    EXPECT_EQ(request->name, expected.name) << expected.url.toStdString();
    EXPECT_EQ(request->noDialRules, expected.noDialRules) << expected.url.toStdString();
}

TEST(DialURL, AcceptedLinks)
{
    const QList<Accepted> cases = {
        {prefix + "action=dial&phone=555", Action::Dial, "555", "555", false},
        {prefix + "action=ask&name=Anna&phone=555", Action::Ask, "555", "Anna", false},
        {prefix + "action=dial&phone=555&name=", Action::Dial, "555", "555", false},
        // letter case of the prefix, the keys and the values does not matter
        {"TELVANTA://COM.VELNORWARE.TELVANTA?ACTION=DIAL&PHONE=555", Action::Dial, "555", "555",
         false},
        {prefix + "Action=AsK&pHoNe=1&NoDialRules=Yes", Action::Ask, "1", "1", true},
        // the three values that turn the dial rules off, and some that do not
        {prefix + "action=dial&phone=5&nodialrules=1", Action::Dial, "5", "5", true},
        {prefix + "action=dial&phone=5&nodialrules=TRUE", Action::Dial, "5", "5", true},
        {prefix + "action=dial&phone=5&nodialrules=0", Action::Dial, "5", "5", false},
        {prefix + "action=dial&phone=5&nodialrules=no", Action::Dial, "5", "5", false},
        {prefix + "action=dial&phone=5&nodialrules=", Action::Dial, "5", "5", false},
        {prefix + "action=dial&phone=5&nodialrules=yes&nodialrules=0", Action::Dial, "5", "5",
         true},
        // the last action, phone and name count; other keys are ignored
        {prefix + "action=ask&phone=1&name=A&action=dial&phone=2&name=B&x=y", Action::Dial, "2",
         "B", false},
        // keys and values are trimmed, and so is the whole link
        {"  " + prefix + " action = dial &phone= 555 \n", Action::Dial, "555", "555", false},
        // only the first "=" divides key and value
        {prefix + "action=dial&name=a=b&phone=5", Action::Dial, "5", "a=b", false},
        {prefix + "action=dial&name=&phone=5=6", Action::Dial, "5=6", "5=6", false},
        // values coded on their own keep "&", "=", "%" and "+"
        {prefix + "action=ask&name=Smith%20%26%20Sons&phone=555", Action::Ask, "555",
         "Smith & Sons", false},
        {prefix + "action=ask&name=a%3Db%25c+d&phone=%2B49%2030+1", Action::Ask, "+49 30+1",
         "a=b%c+d", false},
        {prefix + "action=dial&name=Zo%C3%AB&phone=1", Action::Dial, "1", QString::fromUtf8("Zoë"),
         false},
        // a link coded as a whole carries its separators as %26
        {prefix + "action=ask%26name=Front%20Desk%20%28work%29%26phone=+39%2002%201234",
         Action::Ask, "+39 02 1234", "Front Desk (work)", false},
        {prefix + "action%3Ddial%26phone%3D555%26nodialrules%3Dyes", Action::Dial, "555", "555",
         true},
        {"telvanta%3A%2F%2Fcom.velnorware.telvanta%3Faction%3Ddial%26phone%3D7", Action::Dial,
         "7", "7", false},
        // between plain "&", a coded "=" still divides key and value; a coded "&" does not
        // divide fields
        {prefix + "action%3Ddial&phone%3D555", Action::Dial, "555", "555", false},
        {prefix + "action=dial&name%3DA%26B=C&phone%3D%2B1", Action::Dial, "+1", "A&B=C",
         false},
        // the phone is shown and named by without direction marks, which would turn it
        // around on screen; its digits stay as written until it is cleaned
        {prefix + "action=ask&phone=%E2%80%AE1-900-555-0100%E2%80%AC", Action::Ask,
         "1-900-555-0100", "1-900-555-0100", false},
        {prefix + "action=ask&name=Anna&phone=%E2%81%A7%D9%A5%D9%A5%E2%81%A9", Action::Ask,
         QString::fromUtf8("\u0665\u0665"), "Anna", false},
    };
    for (const Accepted& c : cases)
        ExpectRequest(DialURL::Read(c.url), c);
}

// GLib, where gvfs runs, hands a link over with an empty path before its query, and one
// written without the authority's slashes with an empty authority: each is the same link.
TEST(DialURL, LinksAsGLibHandsThemOver)
{
    const QList<Accepted> cases = {
        {"telvanta://com.velnorware.telvanta/?action=dial&phone=5550102", Action::Dial,
         "5550102", "5550102", false},
        {"TELVANTA://COM.VELNORWARE.TELVANTA/?action=ask&name=A%20B&phone=1", Action::Ask, "1",
         "A B", false},
        {"telvanta:///com.velnorware.telvanta?action=dial&phone=1", Action::Dial, "1", "1", false},
        {"telvanta:///com.velnorware.telvanta/?action=dial&phone=1", Action::Dial, "1", "1", false},
        {"telvanta:com.velnorware.telvanta?action=dial&phone=1", Action::Dial, "1", "1", false},
        {"telvanta%3A%2F%2Fcom.velnorware.telvanta%2F%3Faction%3Ddial%26phone%3D7", Action::Dial,
         "7", "7", false},
    };
    for (const Accepted& c : cases)
        ExpectRequest(DialURL::Read(c.url), c);
}

TEST(DialURL, RefusedLinks)
{
    const QList<QString> cases = {
        "",
        prefix,
        "telvanta://com.velnorware.other?action=dial&phone=555",
        "telvanta://com.velnorware.telvantax?action=dial&phone=555",
        "telvanta://com.velnorware.telvanta&action=dial&phone=555",
        "callto://com.velnorware.telvanta?action=dial&phone=555",
        "telvanta:/com.velnorware.telvanta?action=dial&phone=555",
        "telvanta://com.velnorware.telvanta//?action=dial&phone=555",
        "telvanta:////com.velnorware.telvanta?action=dial&phone=555",
        "telvanta://com.velnorware.telvanta/x?action=dial&phone=555",
        // a field without "=", with "=" first, or empty
        prefix + "action=dial&phone=555&junk",
        prefix + "action=dial&=x&phone=555",
        prefix + "action=dial&phone=555&",
        prefix + "action=dial&&phone=555",
        prefix + "action=dial%26phone=555%26",
        prefix + "action=dial&%3Dx&phone=555",
        // no action, no phone, or another action
        prefix + "phone=555",
        prefix + "action=dial&name=Anna",
        prefix + "action=dial&phone=",
        prefix + "action=dial&phone=%20",
        prefix + "action=&phone=555",
        prefix + "action=call&phone=555",
    };
    for (const QString& url : cases)
        EXPECT_FALSE(DialURL::Read(url).has_value()) << url.toStdString();
}

TEST(DialURL, HandleURLListsTrimmedPairsInOrder)
{
    QList<DialURL::Pair> pairs;
    ASSERT_TRUE(DialURL::HandleURL(prefix + "action=dial&Name=%20Bob%20=x&phone=5&phone=",
                                   pairs));
    const QList<DialURL::Pair> expected = {
        {"action", "dial"}, {"Name", "Bob =x"}, {"phone", "5"}, {"phone", ""}};
    EXPECT_EQ(pairs, expected);
}

TEST(DialURL, WrittenLinksReadBackUnchanged)
{
    const QList<std::pair<QString, QString>> namesAndPhones = {
        {"Main Office (work)", "555-12-34"},
        {"Smith & Sons", "555&1"},
        {"a=b&c=d", "0049 30 = 1"},
        {"1+1 Ltd", "+1 (555) 123-4567"},
        {"100% Juice", "%41"},
        {"O'Brien #2 [home] ~x_y", "*31#"},
        {QString::fromUtf8("Zoë Ünal"), "+33 1 23"},
        {QString::fromUtf8("Алёна (мобильный)"), "8 800 555"},
        {QString::fromUtf8("李小龍 ☎ 😀"), "+86 10 1234"},
        {"", "555"},
    };
    for (const Action action : {Action::Dial, Action::Ask}) {
        for (const auto& [name, phone] : namesAndPhones) {
            const QString url = Globals::MakeDialURL(action, name, phone);
            ExpectRequest(DialURL::Read(url),
                          {url, action, phone, name.isEmpty() ? phone : name, false});
        }
    }
}

TEST(DialURL, WrittenLinkFormIsTheProgramsOwn)
{
    EXPECT_EQ(Globals::MakeDialURL(Action::Ask, "Main Office (work)", "555-12-34"),
              prefix + "action=ask&name=Main%20Office%20%28work%29&phone=555-12-34");
    EXPECT_EQ(Globals::MakeDialURL(Action::Dial, "A&B", "+1"),
              prefix + "action=dial&name=A%26B&phone=+1");
}

TEST(DialURL, LinksCodedAsAWholeStillRead)
{
    // The program used to code a whole link after putting it together.
    const QString whole = Globals::URLencode(prefix + "action=ask&name=Front Desk (work)"
                                             + "&phone=+39 02 1234");
    EXPECT_EQ(whole, prefix + "action=ask%26name=Front%20Desk%20%28work%29"
                     + "%26phone=+39%2002%201234");
    ExpectRequest(DialURL::Read(whole),
                  {whole, Action::Ask, "+39 02 1234", "Front Desk (work)", false});
}

} // namespace
