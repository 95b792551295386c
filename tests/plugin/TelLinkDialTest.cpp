#include "app/AppleEventFixture.h"

namespace {

using TelLinkDial = AppleEventFixture;

bool OpenURL(MainApp& app, const QString& url)
{
    return app.Event_HandleAppleEvent(AppleEvent("GURL", "GURL", {{"----", url}}));
}

// A "tel:" link dials as the address book's plug-in asks for a dial: under the current
// location's rules, labelled with the number, and kept as a recent call.
TEST_F(TelLinkDial, TelLinksDialAndBecomeRecentCalls)
{
    struct Case {
        QString url;
        QString number; // as dialled and kept; empty when the link is refused
        QString dialString;
    };
    const QList<Case> cases = {
        {"tel:+99-123-555-0100", "+99-123-555-0100", OwnDialString},
        {"tel:%2B99%20(123)%20555-0100", "+99 (123) 555-0100", OwnDialString},
        {"tel:+99-123-555-0100;ext=42", "+99-123-555-0100,42", OwnDialString + ",42"},
        // a local number under a global context is that global number, under the same rules
        {"tel:555-0100;phone-context=+99-123", "+991235550100", OwnDialString},
        {"tel:863-1234;phone-context=+1-914-555", "+19145558631234", "9,0019145558631234"},
        {"tel:555-0100;phone-context=example.com", "555-0100", "9,5550100"},
        {"tel:+99-123-CALL-NOW", "", ""},
        {"tel:", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        Fresh();
        EXPECT_EQ(OpenURL(*app, c.url), !c.number.isEmpty());
        if (c.number.isEmpty()) {
            EXPECT_TRUE(Dialled().isEmpty());
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
            continue;
        }
        EXPECT_EQ(Dialled(), QStringList{"Dial " + c.number + "\t" + c.dialString});
        const QList<RecentCallEntry> recent{{0, c.number, "main", c.number, ""}};
        EXPECT_EQ(Globals::RecentNumbers, recent);
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST_F(TelLinkDial, LinksHandedOverByLaterLaunchesAreDialled)
{
    app->OpenLink("tel:555");
    EXPECT_EQ(Dialled(), QStringList{"Dial 555\t9,555"});
}

TEST_F(TelLinkDial, BusyModemRefusesTheLink)
{
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    EXPECT_FALSE(OpenURL(*app, "tel:555"));
    EXPECT_TRUE(Dialled().isEmpty());
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
}

} // namespace
