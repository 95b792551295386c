/*
 * Builds the summary text from plain setup choices, with no window, and compares it with text put
 * together here. The tests start from the speaker's choices and change the fields they are about,
 * then check the whole text, its beginning or its end. Two helpers write the expected bullet lines
 * and sub-lines, each closed by a carriage return, and one more return after a section gives the
 * blank line before the next.
 */
#include "setup/SetupResume.h"
#include "support/QtPrinters.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

const QString CR = QString(QChar(13));

// The summary's last bullet has no line end, so the tests write that one out instead of calling
// this.
QString Bullet(const QString& words) { return QString::fromUtf8("\u2022 ") + words + CR; }
QString Sub(const QString& words) { return "\t  " + words + CR; }

// Dialing by speaker with de-prefixing off: the shortest route, whose summary has no modem or
// country lines.
SetupChoices Speaker()
{
    SetupChoices choices;
    choices.DialType = 1;
    choices.Deprefix = 1;
    return choices;
}

TEST(SetupResume, SpeakerWithACountryTheMenuOffAndAutomaticUpdates)
{
    SetupChoices choices = Speaker();
    choices.PortRow = 0; // chosen before going back to the speaker: not read
    choices.Mobile = 1;
    choices.Deprefix = 0;
    choices.CountryRow = 4;
    choices.CountryRowText = "Italia";
    choices.IntCode = "39";
    choices.IntChange = "00";
    choices.LocalAdd = "0";
    // An empty list still gets its line, which then ends after the colon and space.
    choices.LocalCodes = "";
    choices.ShowMenu = false;
    // Set although the menu is off: the expected text has no line about grouping.
    choices.AlphaMenu = true;

    const QString expected = Bullet("Use the computer speaker to dialing.") + CR
        + Bullet("De-prefix phone numbers using these settings") + Sub("Settings for: Italia")
        + Sub("International Country Code: 39") + Sub("International Prefix: 00")
        + Sub("Local Area Prefix: 0") + Sub("Local Area Code(s): ") + CR
        + Bullet("Do not show the Telvanta menu in the menu bar") + CR
        + QString::fromUtf8("\u2022 ") + "Automatically check for application updates.";
    // The port name is passed in, yet must not show up, because the dial type is the speaker.
    EXPECT_EQ(SetupResume::Resume(choices, "ttyS0"), expected);
}

TEST(SetupResume, TheDiallingSectionByKindOfModem)
{
    struct Case {
        const char* name;
        qint32 mobile;
        qint32 classChoice;
        qint32 blindDial;
        QString section;
    };
    // The mobile phone has class and blind dialing set to 1 as well, and its section still has no
    // sub-lines: those two count for a modem alone.
    const QList<Case> cases = {
        {"mobile phone", 0, 1, 1, Bullet("Dial using a mobile phone connected to the ttyUSB0 port.") + CR},
        {"W-Class, blind", 1, 1, 1,
         Bullet("Dial using a modem connected to the ttyUSB0 port.")
             + Sub("modem is a W-Class type (International)")
             + Sub("do not wait for a dial tone before dialing (blind dialing)") + CR},
        {"US-Class, waiting", 1, 0, 0,
         Bullet("Dial using a modem connected to the ttyUSB0 port.")
             + Sub("modem is a US-Class type (North America)") + Sub("wait for a dial tone before dialing")
             + CR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupChoices choices = Speaker();
        choices.DialType = 0;
        choices.PortRow = 0;
        choices.Mobile = c.mobile;
        choices.Class = c.classChoice;
        choices.BlindDial = c.blindDial;
        // Matching on into the next bullet pins the section's end; an extra sub-line would break
        // the match.
        EXPECT_TRUE(SetupResume::Resume(choices, "ttyUSB0").startsWith(c.section + QString::fromUtf8("\u2022 Do not de-prefix")));
    }
}

TEST(SetupResume, TheStatusMenuSectionAndTheEnd)
{
    struct Case {
        bool alpha, dial, show, clip;
        QString section;
    };
    const QString shown = Bullet("Show the Telvanta menu in the menu bar");
    // With no action ticked the sentence stops after "menu". With all three, the actions are
    // joined by "; " and a semicolon also closes the line.
    const QList<Case> cases = {
        {false, false, false, false, shown + Sub("Selecting an item from the menu") + CR},
        {true, true, true, true,
         shown + Sub("(menu items alphabetically grouped)")
             + Sub("Selecting an item from the menu dials the phone; shows in Phone Book; copies the "
                   "number to the Clipboard;")
             + CR},
    };
    for (const Case& c : cases) {
        SetupChoices choices = Speaker();
        choices.AlphaMenu = c.alpha;
        choices.MenuActionDial = c.dial;
        choices.MenuActionShow = c.show;
        choices.MenuActionClip = c.clip;
        choices.Updates = 1;
        const QString text = SetupResume::Resume(choices, {});
        EXPECT_TRUE(text.endsWith(c.section + QString::fromUtf8("\u2022 ")
                                  + "Manually check for application updates."))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(10))) << "lines end in CR only";
    }
}

} // namespace
