#include "AppleEventFixture.h"
#include "platform/numbers/PhoneText.h"

#include <QLabel>

namespace {

using URLAction = AppleEventFixture;

// Ends in "?", so a test appends only the query; used bare, it is the case of a right address with
// an empty query.
const QString Prefix = "telvanta://com.velnorware.telvanta?";

// What an open dial confirmation shows.
struct Shown {
    QString contact;
    QString phone;
    QString number;
    // Lets EXPECT_EQ compare whole lists of windows, field by field and in order.
    friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown;
// without it a failed comparison would print raw bytes.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "{" << shown.contact.toStdString() << ", " << shown.phone.toStdString() << ", "
         << shown.number.toStdString() << "}";
}

QList<Shown> ShownWindows()
{
    QList<Shown> shown;
    for (AskDialWD* window : AppleEventFixture::AskWindows()) {
        const auto text = [window](const char* name) {
            // The window must hold a QLabel under each object name asked for, since findChild
            // returns null for an unknown one. Direction marks are dropped so that expected values
            // can be plain text.
            return PhoneText::WithoutDirectionMarks(window->findChild<QLabel*>(name)->text());
        };
        shown.append({text("contactTXT"), text("phoneTXT"), text("numberTXT")});
    }
    return shown;
}

bool OpenURL(MainApp& app, const QString& url)
{
    // The link travels as the event's direct object, under the key "----".
    return app.Event_HandleAppleEvent(AppleEvent("GURL", "GURL", {{"----", url}}));
}

TEST_F(URLAction, WhatEachLinkDoes)
{
    struct Case {
        QString url;
        bool handled;
        QStringList dialled;
        QList<Shown> asked;
    };
    // A tab parts the name from the dial string in each expected entry, and the number stands in
    // for a missing name. Under the location's rules 555 becomes 9,555; nodialrules=YES leaves it
    // 555, while nodialrules=0 counts as off.
    const QList<Case> cases = {
        // dial at once, under the current location's rules unless the link says otherwise
        {Prefix + "action=dial&phone=%2B99%20(123)%20555-0100", true,
         {"Dial " + OwnNumber + "\t" + OwnDialString}, {}},
        {Prefix + "action=dial&phone=555&nodialrules=YES", true, {"Dial 555\t555"}, {}},
        {Prefix + "action=dial&phone=555&nodialrules=0", true, {"Dial 555\t9,555"}, {}},
        {"TELVANTA://Com.Velnorware.Telvanta?Action=DIAL&Phone=555", true, {"Dial 555\t9,555"},
         {}},
        // names survive "&", "=", "+", "%" and letters beyond ASCII
        {Prefix + "action=dial&name=Smith%20%26%20Sons%3D1%2B%25&phone=555", true,
         {"Dial Smith & Sons=1+%\t9,555"}, {}},
        {Prefix + "action=dial&name=Zo%C3%AB&phone=555", true, {"Dial Zoë\t9,555"}, {}},
        // a link coded as a whole
        {Prefix + "action%3Ddial%26name%3DAnna%26phone%3D555", true, {"Dial Anna\t9,555"}, {}},
        // ask first: the window shows the contact, the number and its dial string
        {Prefix + "action=ask&name=Zo%C3%AB%20%26%20Co&phone=%2B99%20(123)%20555-0100", true, {},
         {{"Zoë & Co", OwnNumber, OwnDialString}}},
        {Prefix + "action=ASK&phone=555&nodialrules=true", true, {}, {{"555", "555", "555"}}},
        {Prefix + "action=ask&name=%3Cb%3EBold%3C%2Fb%3E&phone=555", true, {},
         {{"<b>Bold</b>", "555", "9,555"}}},
        // not handled
        {Prefix + "action=call&phone=555", false, {}, {}},
        {Prefix + "action=dial&name=Anna", false, {}, {}},
        {Prefix + "phone=555", false, {}, {}},
        {Prefix + "action=dial&phone=555&junk", false, {}, {}},
        {Prefix + "action=dial&=x&phone=555", false, {}, {}},
        {Prefix + "action=dial&phone=555&", false, {}, {}},
        {Prefix, false, {}, {}},
        {"telvanta://com.velnorware.telvanta&action=dial&phone=555", false, {}, {}},
        {"telvanta://com.velnorware.other?action=dial&phone=555", false, {}, {}},
        {"callto://com.velnorware.telvanta?action=dial&phone=555", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        Fresh();
        EXPECT_EQ(OpenURL(*app, c.url), c.handled);
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(ShownWindows(), c.asked);
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "a link adds no recent call";
        EXPECT_TRUE(alerts->requests.isEmpty());
        CloseAskWindows();
    }
}

TEST_F(URLAction, BusyModemRefusesTheDialButStillAsks)
{
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    EXPECT_FALSE(OpenURL(*app, Prefix + "action=dial&phone=555"));
    // Null shows that the refused link left no dialer behind.
    EXPECT_EQ(Globals::mainDialer, nullptr);
    EXPECT_TRUE(OpenURL(*app, Prefix + "action=ask&phone=555"));
    EXPECT_EQ(ShownWindows(), QList<Shown>({{"555", "555", "9,555"}}));
    EXPECT_TRUE(Dialled().isEmpty());
}

TEST_F(URLAction, FailedDialIsAnsweredAtOnceAndToldAfterwards)
{
    UseMissingModem();
    EXPECT_FALSE(OpenURL(*app, Prefix + "action=dial&phone=555"));
    // Must be checked before AlertsOnceAnswered(), as the alert follows only after the handler has
    // returned.
    EXPECT_TRUE(alerts->requests.isEmpty()) << "the answer does not wait for the user";
    EXPECT_EQ(AlertsOnceAnswered(), QStringList{"The modem on gone is not connected."});
    EXPECT_TRUE(attention->events->isEmpty()) << "in front, the alert is enough";
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());

    // A link without a dialable character is no modem's fault.
    alerts->requests.clear();
    // The phone value decodes to "(-)", so the link is complete in form but has nothing to dial.
    EXPECT_FALSE(OpenURL(*app, Prefix + "action=dial&nodialrules=yes&phone=%28-%29"));
    // Alerts come late, so without this wait an empty list would prove nothing.
    QTest::qWait(50);
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(URLAction, EachAskGetsAWindowOfItsOwn)
{
    EXPECT_TRUE(OpenURL(*app, Prefix + "action=ask&name=A&phone=1"));
    EXPECT_TRUE(OpenURL(*app, Prefix + "action=ask&name=B&phone=2"));
    QList<Shown> shown = ShownWindows();
    // Sorting by contact keeps the comparison independent of the order in which the windows are
    // listed.
    std::sort(shown.begin(), shown.end(),
              [](const Shown& a, const Shown& b) { return a.contact < b.contact; });
    EXPECT_EQ(shown, QList<Shown>({{"A", "1", "9,1"}, {"B", "2", "9,2"}}));
}

TEST_F(URLAction, LinksHandedOverByLaterLaunchesAreCarriedOut)
{
    // Goes in through OpenLink, without an Apple event around it, and the location's rules still
    // turn 555 into 9,555.
    app->OpenLink(Prefix + "action=dial&name=Anna&phone=555");
    EXPECT_EQ(Dialled(), QStringList{"Dial Anna\t9,555"});
}

} // namespace
