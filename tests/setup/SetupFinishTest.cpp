/*
 * The assistant's choices are turned into settings here, at two levels. The WriteLocation tests
 * pass in a Location of their own and compare its fields afterwards. The SetupFinishRun tests call
 * Run, which works on the current location, and then look at the port found for it, the saved
 * settings, the calls made to the rest of the program and the mode of the update timer.
 * Preferences, AppGlobals and SubsystemServices are global state, so the fixture prepares them
 * before each test and puts them back after it.
 */
#include "dialing/CallControl.h"
#include "dialing/LocationPort.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "setup/SetupFinish.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A location whose every field that the finish may write holds a value that no route
// writes, so a field left alone is seen.
Location Marked()
{
    Location location;
    location.modemPort = 7;
    location.modemPortName = "kept port";
    location.isMobile = true;
    location.NoCallTone = true;
    location.WaitDialTone = true;
    location.SoftHangup = true;
    location.Deprefix = true;
    location.SettingsIndex = 9;
    location.IntlCode = "x";
    location.LocalCodes = {"x"};
    location.PulseDialing = true;
    location.HangupDelay = 33;
    location.LocationName = "Home";
    return location;
}

// Choices for a standard modem without de-prefixing: DialType 0 is the modem, Mobile 1 the
// standard kind and Deprefix 1 a no. The port row and the two land-line options are the caller's.
SetupChoices Standard(qint32 portRow, qint32 classChoice, qint32 blindDial)
{
    SetupChoices choices;
    choices.DialType = 0;
    choices.PortRow = portRow;
    choices.Mobile = 1;
    choices.Class = classChoice;
    choices.BlindDial = blindDial;
    choices.Deprefix = 1;
    return choices;
}

TEST(SetupFinish, EachRouteWritesItsOwnFieldsAndLeavesTheRest)
{
    SetupChoices speaker;
    speaker.DialType = 1;
    speaker.PortRow = 2; // chosen, then abandoned for the speaker
    speaker.Mobile = 1;
    speaker.Class = 1;
    speaker.BlindDial = 0;
    speaker.Deprefix = 1;
    SetupChoices mobile = Standard(0, 1, 0);
    mobile.Mobile = 0;

    struct Case {
        const char* name;
        SetupChoices choices;
        // A modem is stored as its row plus 2, so the first row gives 2 and the fourth gives 5.
        // The speaker is stored as 0.
        qint32 modemPort;
        QString modemPortName;
        bool isMobile;
        bool noCallTone;
        bool waitDialTone;
    };
    const QList<Case> cases = {
        // The speaker and the mobile phone leave the land-line options as they were.
        {"speaker", speaker, 0, "kept port", false, true, true},
        // A modem's port is kept by its name beside its row.
        {"mobile phone, first row", mobile, 2, "ttyUSB0", true, true, true},
        {"US-Class, blind, fourth row", Standard(3, 0, 1), 5, "ttyUSB0", false, false, false},
        {"W-Class, waiting", Standard(0, 1, 0), 2, "ttyUSB0", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Location location = Marked();
        // The last argument is the name of the chosen port. The speaker route ignores it and keeps
        // the name that Marked() put there.
        SetupFinish::WriteLocation(c.choices, location, "ttyUSB0");
        EXPECT_EQ(location.modemPort, c.modemPort);
        EXPECT_EQ(location.modemPortName, c.modemPortName);
        EXPECT_EQ(location.isMobile, c.isMobile);
        EXPECT_EQ(location.NoCallTone, c.noCallTone);
        EXPECT_EQ(location.WaitDialTone, c.waitDialTone);
        // Marked() sets this to true, so true means the route left it alone. A standard modem
        // overwrites it, here with false for "ttyUSB0". QString makes this a comparison of text,
        // not of pointers.
        EXPECT_EQ(location.SoftHangup, c.name == QString("speaker") || c.isMobile)
            << "only a standard modem gets the port's software hang-up";
        // No route writes these three, so they still hold what Marked() gave them.
        EXPECT_EQ(location.PulseDialing, true);
        EXPECT_EQ(location.HangupDelay, 33);
        EXPECT_EQ(location.LocationName, "Home");
    }
}

TEST(SetupFinish, DialRulesAndStatusMenuAreStoredOnEveryRoute)
{
    struct Case {
        const char* name;
        // Zero is the yes and 1 the no, as the two buttons are numbered.
        qint32 deprefix;
        qint32 countryRow;
        bool storedDeprefix;
        qint32 settingsIndex;
    };
    // With a no, the country row 5 left over from before is stored as 0. The codes and prefixes
    // below are stored in that case as well.
    const QList<Case> cases = {
        {"yes with a country", 0, 5, true, 5},
        {"yes with \"Custom\"", 0, 0, true, 0},
        {"no after a country had been chosen", 1, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupChoices choices;
        choices.DialType = 1;
        choices.Deprefix = c.deprefix;
        choices.CountryRow = c.countryRow;
        choices.IntCode = " 39";
        choices.IntChange = "00";
        choices.LocalAdd = "";
        // Typed as one text and split at the blank into two codes.
        choices.LocalCodes = "89 02";
        choices.ShowMenu = false;
        choices.AlphaMenu = true;
        choices.MenuActionDial = true;
        choices.MenuActionShow = false;
        choices.MenuActionClip = true;
        // Updates 1 turns the automatic check off, 0 turns it on.
        choices.Updates = 1;
        Location location = Marked();
        SetupFinish::WriteLocation(choices, location, {});
        EXPECT_EQ(location.Deprefix, c.storedDeprefix);
        EXPECT_EQ(location.SettingsIndex, c.settingsIndex);
        EXPECT_EQ(location.IntlCode, " 39") << "stored as typed, untrimmed";
        EXPECT_EQ(location.IntlChangePrefix, "00");
        EXPECT_EQ(location.LocalAddPrefix, "");
        EXPECT_EQ(location.LocalCodes, QStringList({"89", "02"})) << "in the order typed";
        EXPECT_FALSE(location.showMenu);
        EXPECT_TRUE(location.AlphaMenu);
        EXPECT_TRUE(location.menuActionDial) << "stored although the menu is not shown";
        EXPECT_FALSE(location.menuActionShow);
        EXPECT_TRUE(location.menuActionClip);
        EXPECT_FALSE(location.AutoCheckSWUpdates);
    }
}

// Run on the current location, with four ports of our own after the system's.
class SetupFinishRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This must come first: it empties the list of locations that OnlyLocation then fills, and
        // removes the settings file, so a file found later was written by the test's own run.
        ResetSettings();
        OnlyLocation();
        qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-setup-a:/tmp/telvanta-setup-b:"
                                         "/tmp/telvanta-setup-c:/tmp/telvanta-setup-d");
        // Our four ports stand at the end of the list, so on a machine with two ports of its own
        // the list has six and the first of ours is row 2.
        firstOwnRow = qint32(SerialPortCatalog::Ports().size()) - 4;
        SubsystemServices& services = SubsystemServices::Current();
        // The replaced services note their calls in order, or answer from a member that the test
        // can change. They hold a pointer to this fixture and must not outlive it.
        services.RefreshABmenu = [this] { calls.append("RefreshABmenu"); };
        services.isMainWDOpen = [this] { return mainWDOpen; };
        services.SetPhoneBookHideOnSuspend = [this](bool hide) {
            calls.append(QString("SetPhoneBookHideOnSuspend %1").arg(hide));
        };
        AppGlobals::SWcheckTimer = SubsystemServices::NoVersionCheckCron();
    }
    void TearDown() override
    {
        qunsetenv("TELVANTA_SERIAL_PORTS");
        // Drops the functions that point to this fixture before it is destroyed.
        SubsystemServices::Current() = saved;
        AppGlobals::SWcheckTimer.reset();
        ResetSettings();
    }

    // Copied while the fixture is constructed, which is before SetUp replaces the services.
    SubsystemServices saved = SubsystemServices::Current();
    qint32 firstOwnRow = 0;
    bool mainWDOpen = false;
    QStringList calls;
};

TEST_F(SetupFinishRun, TheChosenRowIsTheNextCallsPortAndIsSaved)
{
    // The first and the last of our rows, which must lead to the paths ending in "a" and "d".
    for (qint32 k : {0, 3}) {
        SCOPED_TRACE(k);
        SetupFinish::Run(Standard(firstOwnRow + k, 0, 0));
        EXPECT_EQ(Preferences::CurrentLocation().modemPort, firstOwnRow + k + 2);
        ASSERT_TRUE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
        EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation())->systemLocation,
                  QString("/tmp/telvanta-setup-%1").arg(QChar('a' + k)));
    }
    EXPECT_TRUE(QFile::exists(PreferencesDomain::FilePath()));

    // With the list in memory emptied, the port can only come from the file. The last run chose
    // the fourth own row, so firstOwnRow + 3 is stored with 2 added.
    Preferences::Locations.clear();
    Preferences::Load();
    EXPECT_EQ(Preferences::CurrentLocation().modemPort, firstOwnRow + 5);

    // A later run with the speaker must undo the modem: the value goes back to 0 and no port is
    // found.
    SetupChoices speaker;
    speaker.DialType = 1;
    SetupFinish::Run(speaker);
    EXPECT_FALSE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    EXPECT_EQ(Preferences::CurrentLocation().modemPort, 0);
}

TEST_F(SetupFinishRun, APortThatHasLeftLeavesNoDialer)
{
    // Only the system's ports remain, so the chosen row lies beyond the end of the list. The run
    // still stores and saves it.
    qunsetenv("TELVANTA_SERIAL_PORTS");
    SetupFinish::Run(Standard(firstOwnRow + 3, 0, 0));
    EXPECT_FALSE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    EXPECT_EQ(Preferences::CurrentLocation().modemPort, firstOwnRow + 5) << "the choice is kept";
    EXPECT_FALSE(Preferences::CurrentLocation().SoftHangup);
    EXPECT_TRUE(QFile::exists(PreferencesDomain::FilePath()));
}

TEST_F(SetupFinishRun, ThePortIsTheOneTheListShowedAlthoughTheListHasChanged)
{
    // The list showed "-c" in the row that now holds "-a": ports came and went meanwhile.
    SetupChoices choices = Standard(firstOwnRow, 0, 0);
    // The text outweighs the row: the row alone would lead to "-a".
    choices.PortRowText = "/tmp/telvanta-setup-c";
    SetupFinish::Run(choices);
    ASSERT_TRUE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation())->systemLocation, "/tmp/telvanta-setup-c");

    // The name has to survive saving and loading too, as the row alone cannot tell which port was
    // meant.
    Preferences::Locations.clear();
    Preferences::Load();
    EXPECT_EQ(Preferences::CurrentLocation().modemPortName, "/tmp/telvanta-setup-c");
}

TEST_F(SetupFinishRun, OnlyARunFromTheMenusBringsTheProgramInLine)
{
    SetupChoices manual;
    manual.DialType = 1;
    manual.Updates = 1;

    // The window is open, updates are declined and the timer is set to Repeat, so each of the
    // effects held back on a first run would show if it took place.
    AppGlobals::isFirstRun = true;
    mainWDOpen = true;
    AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Repeat);
    SetupFinish::Run(manual);
    EXPECT_EQ(calls, QStringList()) << "the start-up does these after the first-run assistant";
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    EXPECT_TRUE(AppGlobals::isFirstRun) << "the finish never clears the mark";

    AppGlobals::isFirstRun = false;
    // The recorder writes a bool as 1 or 0, so the call expected below ends in 1 for hiding.
    Preferences::CurrentLocation().AutoHideMain = true;
    SetupFinish::Run(manual);
    EXPECT_EQ(calls, QStringList({"SetPhoneBookHideOnSuspend 1", "RefreshABmenu"}));
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Off);

    // The recorder only appends, so the earlier calls must go first. With the main window closed,
    // the hide setting is not passed on and the menu alone is refreshed.
    calls.clear();
    mainWDOpen = false;
    SetupChoices automatic = manual;
    // The timer was left Off by the run before, so Repeat shows that this run switched it on.
    automatic.Updates = 0;
    SetupFinish::Run(automatic);
    EXPECT_EQ(calls, QStringList({"RefreshABmenu"}));
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
}

} // namespace
