#include "platform/numbers/TelURL.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(TelURL, NumbersOfLinks)
{
    struct Case {
        const char* url;
        std::optional<QString> dialText; // nothing: the link is refused
    };
    const Case cases[] = {
        // global numbers keep "+" and their separators; the dial road cleans them later
        {"tel:+99-123-555-0100", "+99-123-555-0100"},
        {"TEL:+1.212.(555).0100", "+1.212.(555).0100"},
        {"tel://+44 20 7946 0000", "+44 20 7946 0000"},
        {"tel:%2B49%2030%201234", "+49 30 1234"},
        {"  tel:+331234  ", "+331234"},
        // as GLib hands links over where gvfs runs: an empty authority, an empty path
        {"tel:///+1-201-555-0104", "+1-201-555-0104"},
        {"tel:///555-0100;ext=12", "555-0100,12"},
        {"tel://+1-201;ext=5/", "+1-201,5"},
        {"tel://+1-201/", "+1-201"},
        // separators and invisible characters as web pages write them
        {"tel:+1%C2%A0201%C2%A0555%C2%A00123", "+1\u00A0201\u00A0555\u00A00123"},
        {"tel:+1%E2%80%91201-555-0123", "+1\u2011201-555-0123"},
        {"tel:+1-201-555-0123%E2%80%8B", "+1-201-555-0123"},
        {"tel:+1\u2009201\u2013555\u22120123", "+1\u2009201\u2013555\u22120123"},
        {"tel:+1-201-555-0123;ext=", "+1-201-555-0123"},
        {"tel:+1-201-555-0123;ext=%C2%A012", "+1-201-555-0123,12"},
        // local numbers, keypad keys among them
        {"tel:5550100", "5550100"},
        {"tel:*31#555", "*31#555"},
        // the extension follows a pause; other parameters are read past
        {"tel:+1-201-555-0123;ext=1234", "+1-201-555-0123,1234"},
        {"tel:+1-201-555-0123;isub=1411;EXT=12-34", "+1-201-555-0123,1234"},
        {"tel:555;ext=", "555"},
        {"tel:555;ext=12a", std::nullopt},
        // an escaped ";" or "=" is part of what it stands in, never a separator
        {"tel:555%3Bext%3D12", std::nullopt},
        {"tel:555;ext%3D12", "555"},
        {"tel:555;ext=1%3B2", std::nullopt},
        {"tel:555;%65xt=1%32", "555,12"},
        {"tel:555;foo=a%3Bext%3D12", "555"},
        // not a telephone number
        {"tel:", std::nullopt},
        {"tel:+", std::nullopt},
        {"tel:---", std::nullopt},
        {"tel:+1-AB-555", std::nullopt},
        // hexadecimal digits are no keys of a keypad: refused, never dialled shorter
        {"tel:555-DEAF;phone-context=+1", std::nullopt},
        {"tel:A7;phone-context=+1-914", std::nullopt},
        {"tel:555-abcd;phone-context=example.com", std::nullopt},
        {"tel:+1-201-555-0123\u00BD", std::nullopt},
        {"tel:555?x=1", std::nullopt},
        {"tel:555<script>", std::nullopt},
        {"tell:555", std::nullopt},
        {"telvanta://com.velnorware.telvanta?action=dial&phone=555", std::nullopt},
        {"sip:555@example.com", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TelLink> link = TelURL::Read(QString::fromUtf8(c.url));
        ASSERT_EQ(link.has_value(), c.dialText.has_value()) << c.url;
        if (link)
            EXPECT_EQ(link->DialText(), *c.dialText) << c.url;
    }
}

// Digits of every script are digits, and direction marks, raw or escaped, no part of the
// number: it is read in the order it is dialled.
TEST(TelURL, DigitsOfEveryScriptAndDirectionMarks)
{
    struct Case {
        const char32_t* url;
        const char* dialText;
    };
    const Case cases[] = {
        {U"tel:\uFF0B\uFF18\uFF11-3-5555-\uFF10\uFF13\uFF10\uFF13", "+81-3-5555-0303"},
        {U"tel:+\u0662\u0660-\u0661\u0660\u0660-\u0665\u0665\u0665-\u0660\u0664\u0660\u0662;ext=\u0661\u0662",
         "+20-100-555-0402,12"},
        {U"tel:%EF%BC%90%EF%BC%93-5555", "03-5555"},
        {U"tel:\u0663\u0663;phone-context=+\u0662\u0660", "+2033"},
        {U"\u202Etel:+1-900-555-0100", "+1-900-555-0100"},
        {U"tel:%E2%80%AE+1-900-555-0100%E2%80%AC", "+1-900-555-0100"},
        {U"tel:+1-900\u2067-555-0100\u2069;ext=\u200F12", "+1-900-555-0100,12"},
    };
    for (const Case& c : cases) {
        const QString url = QString::fromUcs4(c.url);
        const std::optional<TelLink> link = TelURL::Read(url);
        ASSERT_TRUE(link.has_value()) << url.toStdString();
        EXPECT_EQ(link->DialText(), c.dialText) << url.toStdString();
    }
}

// A local number under a global context is that global number; under a domain name it
// stays local.
TEST(TelURL, LocalNumbersWithTheirContext)
{
    struct Case {
        const char* url;
        const char* dialText;
    };
    const Case cases[] = {
        {"tel:863-1234;phone-context=+1-914-555", "+19145558631234"},
        {"tel:863-1234;PHONE-CONTEXT=+1.(914) 555;ext=22", "+19145558631234,22"},
        {"tel:863-1234;ext=22;phone-context=%2B1-914-555", "+19145558631234,22"},
        // a global number keeps its own digits
        {"tel:+33-1-2345;phone-context=+1-914", "+33-1-2345"},
        // no global number to be made
        {"tel:7042;phone-context=example.com", "7042"},
        {"tel:7042;phone-context=+", "7042"},
        {"tel:7042;phone-context=+1-AB", "7042"},
        {"tel:7042;phone-context%3D+1-914", "7042"},
        {"tel:*31#555;phone-context=+1-914", "*31#555"},
    };
    for (const Case& c : cases) {
        const std::optional<TelLink> link = TelURL::Read(QString::fromUtf8(c.url));
        ASSERT_TRUE(link.has_value()) << c.url;
        EXPECT_EQ(link->DialText(), QString::fromUtf8(c.dialText)) << c.url;
    }
}

} // namespace
