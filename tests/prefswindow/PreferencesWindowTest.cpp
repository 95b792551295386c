/*
 * Tests the Preferences window through its controls and checks what each action leaves in the
 * widgets, in the stored locations and in the recorded service calls. A typical test shapes
 * Preferences::Locations through At(), opens the window, drives the location picker or a control,
 * and compares. Two helpers carry the load table: MakeContrast builds an opposite location to
 * switch through, and ExpectLoaded derives the expected widget state from a location alone. The
 * location list, the current index cl and the settings file are shared state, so locations must be
 * prepared before Open, and effects of closing are read after the window is gone.
 */
#include "prefswindow/PreferencesFixture.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/PhoneBookToolbar.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/files/PreferencesDomain.h"
#include "prefswindow/PreferencesRules.h"
#include "settings/AreaCodes.h"
#include "shell/ProjectResources.h"
#include "support/FixedScreenAreas.h"

#include <QFile>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

namespace {

// The empty subclass gives these tests their own suite name while they keep the fixture's members,
// such as At, Open, services and sheetAction.
class PreferencesWindow : public PreferencesTest {};

// The location of a row of the load table: a stored settings profile.
struct LoadCase {
    // Goes into the failure trace, so it has to identify the row by itself.
    const char* what;
    // Runs on a default-constructed location before the window opens, so a row sets just the
    // fields it is about.
    std::function<void(Location&)> setUp;
};

// Another location that differs from loaded in everything the enabled states follow.
void MakeContrast(Location& contrast, const Location& loaded, qint32 portRow)
{
    // Each flag is inverted, so switching from the contrast back to the loaded location has to
    // move the control both ways. A control that kept its earlier state would then show up as a
    // mismatch.
    contrast.DoNotShowInDock = !loaded.DoNotShowInDock;
    contrast.awayiChatIfConnected = !loaded.awayiChatIfConnected;
    contrast.isMobile = !loaded.isMobile;
    contrast.changeVolume = !loaded.changeVolume;
    // Picks a level that is sure to differ: a loaded 30 gives 100, and a loaded 100 gives 20.
    contrast.volumeLevel = loaded.volumeLevel == 100 ? 20 : 100;
    contrast.showMenu = !loaded.showMenu;
    contrast.MenuShowDialClip = !loaded.MenuShowDialClip;
    contrast.MenuShowDialClipHK = !loaded.MenuShowDialClipHK;
    contrast.MenuShowHangupHK = !loaded.MenuShowHangupHK;
    contrast.MenuShowRecent = !loaded.MenuShowRecent;
    // A loaded port of 1 or more contrasts with the speaker row 0, and the speaker contrasts with
    // portRow. Callers must therefore pass a row that holds an actual port, or the port-dependent
    // controls would not be switched on in between.
    contrast.modemPort = loaded.modemPort >= 1 ? 0 : portRow;
    // Prefix and codes flip between empty and filled separately, because the controls for adding a
    // prefix depend on both fields and those for stripping on the codes alone.
    contrast.LocalAddPrefix = loaded.LocalAddPrefix.isEmpty() ? "0" : "";
    contrast.LocalCodes = loaded.LocalCodes.isEmpty() ? QStringList{"06"} : QStringList{};
    contrast.talkingNumbers = !loaded.talkingNumbers;
    contrast.IntlCode = "7";
    contrast.SettingsIndex = 3;
}

// The state of the window after loading a location, as the location alone decides it.
void ExpectLoaded(const PreferencesWD& w, const Location& l)
{
    // Rows 0 and 1 are the speaker and the separator, so ports start at row 2. With two ports the
    // count is 4 and rows 2 and 3 are valid.
    const bool port = l.modemPort >= 2 && l.modemPort < w.serialPortsPOP->count();
    // A stored row that cannot be shown leaves the popup without a selection: a stored 1
    // (separator) or 500 (past the end) gives -1, while 0 stays on the speaker.
    EXPECT_EQ(w.serialPortsPOP->currentIndex(), port ? l.modemPort : (l.modemPort == 0 ? 0 : -1));
    EXPECT_EQ(w.mobileCHK->isEnabled(), port);
    EXPECT_EQ(w.ModemPortBusyCHK->isEnabled(), port);
    // The casts give the braced list one element type; widgets of different classes would
    // otherwise leave the loop with no type to deduce. These controls need a valid port and a
    // location that is not mobile, so the speaker disables them whatever isMobile says.
    for (const QWidget* c : {static_cast<const QWidget*>(w.SoundVolumePOP), static_cast<const QWidget*>(w.StaticText13),
                             static_cast<const QWidget*>(w.DialToneCHK), static_cast<const QWidget*>(w.NoCallToneCHK),
                             static_cast<const QWidget*>(w.PulseDialCHK), static_cast<const QWidget*>(w.SoftHangupCHK)})
        EXPECT_EQ(c->isEnabled(), port && !l.isMobile) << c->objectName().toStdString();
    // The box shows the stored value even when it is disabled, as with the speaker and isMobile
    // on.
    EXPECT_EQ(w.mobileCHK->isChecked(), l.isMobile);
    // The slider follows changeVolume and not the port. Its value and tooltip are set even while
    // it is disabled, so level 30 with the box off still reads "30%".
    EXPECT_EQ(w.volumeSLD->isEnabled(), l.changeVolume);
    EXPECT_EQ(w.volumeSLD->value(), l.volumeLevel);
    EXPECT_EQ(w.volumeSLD->toolTip(), QString::number(l.volumeLevel) + "%");

    EXPECT_EQ(w.awayiChatMessageEDT->isEnabled(), l.awayiChatIfConnected);
    EXPECT_EQ(w.StaticText26->isEnabled(), l.awayiChatIfConnected);
    EXPECT_EQ(w.awayiChatMessageEDT->text(), l.awayiChatMessage);
    EXPECT_EQ(w.talkingRDO[0]->isChecked(), l.talkingNumbers);
    EXPECT_EQ(w.talkingRDO[1]->isChecked(), !l.talkingNumbers);

    // Without a Dock icon the menu counts as on whatever is stored, since it is then the way to
    // reach the program. The checkbox is locked in that case so it cannot be switched off.
    const bool menu = l.showMenu || l.DoNotShowInDock;
    EXPECT_EQ(w.showMenuCHK->isEnabled(), !l.DoNotShowInDock);
    EXPECT_EQ(w.showMenuCHK->isChecked(), menu);
    for (const QWidget* c : {static_cast<const QWidget*>(w.groupMenuCHK), static_cast<const QWidget*>(w.alphaMenuCHK),
                             static_cast<const QWidget*>(w.CompanyMenuCHK), static_cast<const QWidget*>(w.TelvantaMenuCHK),
                             static_cast<const QWidget*>(w.DialClipMenuCHK), static_cast<const QWidget*>(w.HangupHotKeyCHK),
                             static_cast<const QWidget*>(w.RecentDialsMenuCHK), static_cast<const QWidget*>(w.StaticText6),
                             static_cast<const QWidget*>(w.menuDialNowCHK), static_cast<const QWidget*>(w.menuShowNumberCHK),
                             static_cast<const QWidget*>(w.menuCopyClipCHK), static_cast<const QWidget*>(w.menuShowCardCHK),
                             static_cast<const QWidget*>(w.menuScheduleCHK), static_cast<const QWidget*>(w.menuSendSMSCHK)})
        EXPECT_EQ(c->isEnabled(), menu) << c->objectName().toStdString();
    // Enabling is a chain: the menu, then the clipboard entry, then its hot key box, then the key
    // field. One link that is off disables what comes after it, even if the later flags are stored
    // as on.
    EXPECT_EQ(w.DialClipHotKeyCHK->isEnabled(), menu && l.MenuShowDialClip);
    EXPECT_EQ(w.DialClipHotKeyEDT->isEnabled(), menu && l.MenuShowDialClip && l.MenuShowDialClipHK);
    EXPECT_EQ(w.HangupHotKeyEDT->isEnabled(), menu && l.MenuShowHangupHK);
    for (const QWidget* c : {static_cast<const QWidget*>(w.StaticText16), static_cast<const QWidget*>(w.RecentNumberEDT),
                             static_cast<const QWidget*>(w.StaticText17)})
        EXPECT_EQ(c->isEnabled(), menu && l.MenuShowRecent) << c->objectName().toStdString();
    // Texts are loaded regardless of the enabled state, so a disabled field still shows the stored
    // key.
    EXPECT_EQ(w.DialClipHotKeyEDT->text(), l.MenuDialClipHK);
    EXPECT_EQ(w.RecentNumberEDT->text(), QString::number(l.MenuRecentNumber));

    const QString codes = AreaCodes::Text(l.LocalCodes);
    EXPECT_EQ(w.LocalCodeEDT->text(), codes);
    // Adding a prefix needs both area codes and a prefix; stripping, checked below, needs the
    // codes alone. Codes 02 and 010 without a prefix therefore enable the strip controls and leave
    // the add controls off.
    const bool add = !codes.isEmpty() && !l.LocalAddPrefix.isEmpty();
    for (const QWidget* c : {static_cast<const QWidget*>(w.AddLocalCHK), static_cast<const QWidget*>(w.AddLocal1TXT),
                             static_cast<const QWidget*>(w.AddLocal2TXT), static_cast<const QWidget*>(w.AddLocal3TXT),
                             static_cast<const QWidget*>(w.AddLocal4TXT)})
        EXPECT_EQ(c->isEnabled(), add) << c->objectName().toStdString();
    EXPECT_EQ(w.StripLocalCHK->isEnabled(), !codes.isEmpty());
    EXPECT_EQ(w.StripLocalTXT->isEnabled(), !codes.isEmpty());
    EXPECT_EQ(w.AddLocal1TXT->text(), l.LocalAddPrefix);
    EXPECT_EQ(w.AddLocal4TXT->text(), codes);
    EXPECT_EQ(w.StripLocalTXT->text(), codes);
    // Row 1 is the separator and never a country. A negative index or one past the table, such as
    // 30000, leaves the popup unselected.
    const bool country = l.SettingsIndex >= 0 && l.SettingsIndex < w.SettingsListPOP->count() && l.SettingsIndex != 1;
    EXPECT_EQ(w.SettingsListPOP->currentIndex(), country ? l.SettingsIndex : -1);
    // The dialling fields come from the location and not from the selected country row: with row 2
    // and a stored IntlCode of "999" the field must read "999".
    EXPECT_EQ(w.IntCodeEDT->text(), l.IntlCode);
    EXPECT_EQ(w.IntChangeEDT->text(), l.IntlChangePrefix);
    EXPECT_EQ(w.LocalAddEDT->text(), l.LocalAddPrefix);
    // The sample is computed again from the number in the window and the edited location's index,
    // so it must have been refreshed after the last switch.
    EXPECT_EQ(w.StaticText22->text(), PreferencesRules::SampleDialString(w.EditField1->text(), w.sl()));
    EXPECT_EQ(w.updateCHK->isChecked(), l.AutoCheckSWUpdates);
}

} // namespace

TEST_F(PreferencesWindow, OpensOnTheCurrentLocationWithAPickerOfItsLocations)
{
    // Leaves one location, so the picker holds that location, a separator and the two sheet rows.
    Preferences::Locations.removeLast();
    At(0).LocationName = "Default";
    PreferencesWD& w = Open();
    EXPECT_TRUE(PreferencesWD::PrefWDopen());
    EXPECT_TRUE(SubsystemServices::Current().PrefWDopen());
    // The suffix "(current)" is part of the row text only; LocationName stays "Default".
    EXPECT_EQ(Rows(w.locationPOP), QStringList({"Default (current)", "-", "New Location…", "Edit Locations…"}));
    EXPECT_EQ(w.locationPOP->currentIndex(), 0);
    // The edited location is already the current one, so there is nothing to activate.
    EXPECT_FALSE(w.setLocBTN->isEnabled());
    EXPECT_EQ(w.sl(), 0);
    EXPECT_EQ(w.LastSelectedItem(), 0);
    EXPECT_FALSE(w.ChangeFromOpen);
    EXPECT_EQ(w.windowTitle(), "Preferences");
    EXPECT_EQ(w.PagePanel1->currentIndex(), 0);
    EXPECT_EQ(w.PagePanel1->count(), 5);
    EXPECT_TRUE(w.ChasingArrows1->isHidden());
    EXPECT_TRUE(sheetCalls.isEmpty()) << "the change raised while filling the picker opens nothing";
    // Nothing that only asks creates a window.
    CloseWindow();
    // Asked twice on purpose, with PrefWDopen in between: a query that created the window on
    // demand would make the second check fail.
    EXPECT_EQ(PreferencesWD::Instance(), nullptr);
    EXPECT_FALSE(SubsystemServices::Current().PrefWDopen());
    EXPECT_EQ(PreferencesWD::Instance(), nullptr);
}

TEST_F(PreferencesWindow, PopupsListSpeakerPortsAndCountries)
{
    PreferencesWD& w = Open();
    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
    // Two fixed rows, the speaker and the separator, come before the ports. The count is asserted
    // because the rows are indexed below.
    ASSERT_EQ(w.serialPortsPOP->count(), 2 + ports.size());
    EXPECT_EQ(Rows(w.serialPortsPOP).mid(0, 2), QStringList({"Use speaker", "-"}));
    EXPECT_EQ(w.serialPortsPOP->itemText(PortRow("/tmp/telvanta-prefs-port-b")), "/tmp/telvanta-prefs-port-b");
    // Every port by the name the catalog gives it: its stable name where its device has
    // one, otherwise its device path.
    QStringList names;
    for (const SerialPortCatalog::Port& port : ports)
        names << port.name;
    EXPECT_EQ(Rows(w.serialPortsPOP).mid(2), names);
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
    ASSERT_FALSE(rules.isEmpty());
    // Country rules start at row 2, after "Custom" and the separator, so stored indexes of 2 and
    // up point into the rules in file order.
    ASSERT_EQ(w.SettingsListPOP->count(), 2 + rules.size());
    EXPECT_EQ(Rows(w.SettingsListPOP).mid(0, 2), QStringList({"Custom", "-"}));
    EXPECT_EQ(w.SettingsListPOP->itemText(2), rules.first().name);
    // The row also carries a tag built from the rule as item data, separate from the name it
    // displays.
    EXPECT_EQ(w.SettingsListPOP->itemData(2).toString(), PreferencesRules::CountryRowTag(rules.first()));
}

TEST_F(PreferencesWindow, OnAShortScreenTheTitleBarStaysOnTheScreenAndOnALargeOneTheFrameIsCentred)
{
    // The areas are logical sizes: 1366 by 768 divided by 1.5 gives about 910 by 512. The panel
    // case starts 27 down and keeps 573 of the 600 rows, so a position that assumed an origin of 0
    // would be noticed.
    const struct {
        const char* what;
        QRect area;
    } cases[] = {
        {"800 by 600", {0, 0, 800, 600}},
        {"1366 by 768 at one and a half times", {0, 0, 910, 512}},
        {"under a top panel", {0, 27, 800, 573}},
        {"a large screen", {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before Open, because the window is placed when it opens, and lasts until
        // the end of this round.
        ScopedScreenAreas screens({c.area});
        ExpectCentredWithItsTitleBarOn(Open().frameGeometry(), c.area);
        CloseWindow();
    }
}

TEST_F(PreferencesWindow, PickerSwitchesTheEditedLocationOnly)
{
    // Makes the two locations differ, so the checkbox shows which one was loaded.
    At(1).LogCalls = false;
    PreferencesWD& w = Open();
    EXPECT_EQ(Rows(w.locationPOP), QStringList({"Home (current)", "Office", "-", "New Location…", "Edit Locations…"}));
    w.locationPOP->setCurrentIndex(1);
    EXPECT_EQ(w.sl(), 1);
    EXPECT_EQ(w.LastSelectedItem(), 1);
    EXPECT_TRUE(w.setLocBTN->isEnabled());
    EXPECT_FALSE(w.LogCallsCHK->isChecked());
    // The click must write to the edited location, index 1. Current location cl stays 0: browsing
    // in the picker is separate from activating.
    Click(w.LogCallsCHK);
    EXPECT_TRUE(At(1).LogCalls);
    EXPECT_TRUE(At(0).LogCalls);
    EXPECT_EQ(Preferences::cl, 0);

    w.locationPOP->setCurrentIndex(0);
    EXPECT_EQ(w.sl(), 0);
    EXPECT_FALSE(w.setLocBTN->isEnabled());
    // Neither switching locations nor this change may reach the rest of the program.
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
}

TEST_F(PreferencesWindow, ActivateMakesTheEditedLocationCurrent)
{
    PreferencesWD& w = Open();
    w.locationPOP->setCurrentIndex(1);
    // Activation moves cl to the edited row and leaves the selection where it is. The marks in the
    // picker and in the location menu move with it, and the button turns off because the edited
    // location is now current.
    Click(w.setLocBTN);
    EXPECT_EQ(Preferences::cl, 1);
    EXPECT_EQ(w.sl(), 1);
    EXPECT_EQ(w.LastSelectedItem(), 1);
    EXPECT_EQ(w.locationPOP->currentIndex(), 1);
    EXPECT_EQ(Rows(w.locationPOP).mid(0, 2), QStringList({"Home", "Office (current)"}));
    EXPECT_FALSE(w.setLocBTN->isEnabled());
    EXPECT_TRUE(services.calls.contains("RefreshABmenu"));
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Office *"}));
}

TEST_F(PreferencesWindow, LocationSheetRowsAndTheirOutcomes)
{
    PreferencesWD& w = Open();
    w.locationPOP->setCurrentIndex(1);
    // The sheet rows are always the last two. With two locations the five rows put New at 3 and
    // Edit at 4; these numbers go stale as soon as a location is added.
    const qint32 newRow = w.locationPOP->count() - 2;
    const qint32 editRow = w.locationPOP->count() - 1;

    // Cancel: the picker returns to the row edited before.
    sheetAction = [](PreferencesSheetHost& host) { host.SelectPickerRow(host.LastSelectedItem()); };
    w.locationPOP->setCurrentIndex(newRow);
    w.locationPOP->setCurrentIndex(editRow);
    EXPECT_EQ(sheetCalls, QStringList({"NewLocSheet", "EditLocSheet"}));
    EXPECT_EQ(w.locationPOP->currentIndex(), 1);
    EXPECT_EQ(w.sl(), 1);

    // OK of the new-location sheet: the window edits the new, last location.
    sheetAction = [](PreferencesSheetHost& host) {
        auto location = std::make_shared<Location>();
        location->LocationName = "Travel";
        location->LogCalls = false;
        Preferences::Locations.append(location);
        host.SetEditedLocation(2);
        host.RefreshLocations();
        host.EnableSetLocBTN();
    };
    w.locationPOP->setCurrentIndex(newRow);
    // The new row pushes the separator and the sheet rows down by one, so newRow (3) now points at
    // the separator.
    EXPECT_EQ(Rows(w.locationPOP), QStringList({"Home (current)", "Office", "Travel", "-", "New Location…", "Edit Locations…"}));
    EXPECT_EQ(w.locationPOP->currentIndex(), 2);
    EXPECT_EQ(w.sl(), 2);
    EXPECT_FALSE(w.LogCallsCHK->isChecked());
    EXPECT_TRUE(w.setLocBTN->isEnabled());
    // Creating a location edits it but does not activate it.
    EXPECT_EQ(Preferences::cl, 0);
}

TEST_F(PreferencesWindow, CancelRightAfterOpeningReturnsToTheCurrentLocation)
{
    // Set before Open so that the row to return to is 1. With cl at 0, a last selection that was
    // never initialised from the current location could pass unnoticed.
    Preferences::cl = 1;
    PreferencesWD& w = Open();
    sheetAction = [](PreferencesSheetHost& host) { host.SelectPickerRow(host.LastSelectedItem()); };
    w.locationPOP->setCurrentIndex(w.locationPOP->count() - 1);
    EXPECT_EQ(w.locationPOP->currentIndex(), 1);
    EXPECT_EQ(w.sl(), 1);
    EXPECT_FALSE(w.setLocBTN->isEnabled());
}

TEST_F(PreferencesWindow, LoadingSetsEveryControlAndItsEnabledStates)
{
    const qint32 portA = PortRow("/tmp/telvanta-prefs-port-a");
    // Rows cover valid values as well as stored ones the window cannot display, such as port 500,
    // separator row 1 and country 30000. Their fields must survive loading unchanged.
    const LoadCase cases[] = {
        {"a new location", [](Location&) {}},
        {"speaker with the mobile box stored on", [](Location& l) { l.isMobile = true; }},
        {"a mobile phone on a port", [portA](Location& l) { l.modemPort = portA; l.isMobile = true; }},
        {"a land-line modem", [portA](Location& l) { l.modemPort = portA; l.KeepModemPortBusy = true; }},
        {"a port that has gone", [](Location& l) { l.modemPort = 500; }},
        {"the separator row stored as port", [](Location& l) { l.modemPort = 1; }},
        {"volume box off, level 30", [](Location& l) { l.changeVolume = false; l.volumeLevel = 30; }},
        {"volume box on, level 75", [](Location& l) { l.changeVolume = true; l.volumeLevel = 75; }},
        {"iChat off, talking numbers on", [](Location& l) { l.awayiChatIfConnected = false; l.talkingNumbers = true; }},
        {"no Dock icon, menu on", [](Location& l) { l.DoNotShowInDock = true; }},
        {"menu off with the clipboard hot key on", [](Location& l) {
             // Both clipboard flags are on, so the menu flag alone has to keep the hot key
             // controls disabled.
             l.showMenu = false; l.MenuShowDialClip = true; l.MenuShowDialClipHK = true; }},
        {"clipboard entry off, hang-up key off, recent off", [](Location& l) {
             l.MenuShowDialClip = false; l.MenuShowHangupHK = false; l.MenuShowRecent = false; }},
        {"area codes 02 and 010 without a national prefix", [](Location& l) { l.LocalCodes = {"02", "010"}; }},
        {"a national prefix without area codes", [](Location& l) { l.LocalAddPrefix = "0"; }},
        {"both, with empty codes stored", [](Location& l) {
             l.LocalAddPrefix = "0"; l.LocalCodes = {"", "06", ""}; }},
        {"country row whose fields differ", [](Location& l) {
             // A load that treated row 2 as freshly chosen would overwrite these two fields with
             // the country's own values.
             l.SettingsIndex = 2; l.IntlCode = "999"; l.IntlChangePrefix = "x"; }},
        {"a country row beyond the table", [](Location& l) { l.SettingsIndex = 30000; }},
        {"update check off, recent count 25", [](Location& l) {
             l.AutoCheckSWUpdates = false; l.MenuRecentNumber = 25; }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs twice: once on a fresh window, and once after switching to the contrast
        // and back, which catches controls that are set correctly only from their initial state.
        for (const bool afterContrast : {false, true}) {
            SCOPED_TRACE(afterContrast ? "after a contrasting location" : "on a fresh window");
            // New objects each round, so nothing from the previous row is carried over. The
            // contrast is built after setUp because it reads the finished location.
            Preferences::Locations[0] = std::make_shared<Location>();
            Preferences::Locations[1] = std::make_shared<Location>();
            c.setUp(At(0));
            MakeContrast(At(1), At(0), portA);
            // The window works on the live location, so the expectations use a copy taken before
            // it opens. Comparing the live object with itself would hide a value changed by
            // loading.
            const LocationRef stored = At(0).Clone();
            PreferencesWD& w = Open();
            if (afterContrast) {
                w.locationPOP->setCurrentIndex(1);
                w.locationPOP->setCurrentIndex(0);
            }
            ExpectLoaded(w, *stored);
            // Loading must not write back what the controls show: a stored port of 500 appears as
            // no selection, yet the location must still hold 500.
            EXPECT_EQ(At(0).LocalCodes, stored->LocalCodes);
            EXPECT_EQ(At(0).modemPort, stored->modemPort);
            EXPECT_EQ(At(0).SettingsIndex, stored->SettingsIndex);
            EXPECT_EQ(At(0).IntlCode, stored->IntlCode);
            EXPECT_EQ(At(0).IntlChangePrefix, stored->IntlChangePrefix);
            EXPECT_EQ(At(0).LocalAddPrefix, stored->LocalAddPrefix);
            EXPECT_EQ(At(0).SoftHangup, stored->SoftHangup);
            CloseWindow();
        }
    }
}

TEST_F(PreferencesWindow, LoadingTheCurrentLocationChangesNothingInTheProgram)
{
    const qint32 portA = PortRow("/tmp/telvanta-prefs-port-a");
    // Both locations differ in many fields, so each switch moves many controls and raises their
    // change signals. The test then checks that those signals had no outside effect.
    MakeContrast(At(1), At(0), portA);
    // Differs from the timer's expected mode, so a load that applied this setting would show in
    // the SWcheckTimer check below.
    At(1).AutoCheckSWUpdates = false;
    At(1).LastNameFirst = true;
    At(1).AutoHideMain = true;
    At(1).MenuDialClipHK = "X";
    // Reports the main window as open, so that calls meant for it would not be skipped and would
    // land in services.calls.
    services.mainWDOpen = true;
    const QByteArray bundleBefore = FileBytes(bundle.InfoPlist());

    PreferencesWD& w = Open();
    w.locationPOP->setCurrentIndex(1);
    w.locationPOP->setCurrentIndex(0);
    w.locationPOP->setCurrentIndex(1);

    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    EXPECT_EQ(FileBytes(bundle.InfoPlist()), bundleBefore);
    EXPECT_EQ(beeps.Count(), 0);
    // The two volume levels differ, so the slider does move while loading; none of that may be
    // sent on to the volume.
    EXPECT_TRUE(volume->history.empty());
    EXPECT_TRUE(sheetCalls.isEmpty());
}

TEST_F(PreferencesWindow, AStoredMenuOffWithoutDockIconIsTurnedOnSoTheProgramStaysReachable)
{
    // The one combination that loading corrects. The window turns showMenu on in the stored
    // location as well as in the checkbox, unlike the other fields, which loading leaves alone.
    At(0).DoNotShowInDock = true;
    At(0).showMenu = false;
    PreferencesWD& w = Open();
    EXPECT_TRUE(w.showMenuCHK->isChecked());
    EXPECT_FALSE(w.showMenuCHK->isEnabled());
    EXPECT_TRUE(At(0).showMenu);
}

TEST_F(PreferencesWindow, ClosingByMenuCloseBoxOrEscapeRebuildsTheMenusAndSaves)
{
    // All three ways must end in the same closing work, so each goes through the same checks.
    const std::pair<const char*, std::function<void(PreferencesWD&)>> ways[] = {
        {"File > Close Window",
         [](PreferencesWD& w) { EXPECT_TRUE(w.MenuCommands().Invoke("FileCloseWindow", 0)); }},
        {"close box", [](PreferencesWD& w) { w.close(); }},
        {"Escape", [](PreferencesWD& w) { QTest::keyClick(w.dblClickListCHK, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Removed first, so that the file found later can only come from this round.
        QFile::remove(PreferencesDomain::FilePath());
        PreferencesWD& w = Open();
        // Written straight into the data, past the window. The new name can therefore reach the
        // menu only if closing rebuilds it.
        At(1).LocationName = name;
        // Toggles whatever value the previous round saved and reloaded. The result is read before
        // closing, as w is gone afterwards.
        Click(w.dblClickListCHK);
        const bool expected = w.dblClickListCHK->isChecked();
        close(w);
        // Closing leaves the deletion to the event loop, which is not running here; delivering the
        // deferred deletes destroys the window now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PreferencesWD::Instance(), nullptr);
        EXPECT_FALSE(PreferencesWD::PrefWDopen());
        EXPECT_EQ(LocationMenuTexts(), QStringList({"Home *", name}));
        ASSERT_TRUE(QFile::exists(PreferencesDomain::FilePath()));
        // Cleared so that the values checked below come from the file and not from memory. The
        // size is asserted before At() is used.
        Preferences::Locations.clear();
        Preferences::Load();
        ASSERT_EQ(Preferences::Locations.size(), 2);
        EXPECT_EQ(At(0).dblClickDial, expected);
        EXPECT_EQ(At(1).LocationName, name);
    }
}

TEST_F(PreferencesWindow, CloseLeavesLocationMenusThatDoNotExistAlone)
{
    Open();
    // Checked before and after closing, since both opening and closing touch the location menus
    // when these exist.
    EXPECT_FALSE(services.calls.contains("RefreshLocationsTBMenu"));
    CloseWindow();
    EXPECT_FALSE(services.calls.contains("RefreshLocationsTBMenu")) << "the Phone Book window is closed";
    EXPECT_FALSE(services.calls.contains("RefreshLocationsMenu")) << "the status menu has no Location item";
}

TEST_F(PreferencesWindow, ActivationShowsWhenTheLastCheckRan)
{
    // Kept in UTC for storing and converted to local time for the text. Date and time come from
    // the same instant, so at 00:30 the expected text names 23:30 and the previous day.
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QDateTime shown = hourAgo.toLocalTime();
    const QString lastRun = "Status: version checking was last run at "
                            + QLocale().toString(shown.time(), QLocale::ShortFormat) + " on "
                            + QLocale().toString(shown.date(), QLocale::ShortFormat);
    struct Case {
        const char* what;
        QDateTime lastCheck;
        QString status;
    };
    // Zero seconds since the epoch stands for "never", and a time in the future is reported the
    // same way.
    const QList<Case> cases = {
        {"never", QDateTime::fromSecsSinceEpoch(0, Qt::UTC), "Status: never run."},
        {"an hour ago", hourAgo, lastRun},
        // Stamped by a clock that was ahead: no run the user could place.
        {"a year ahead", QDateTime::currentDateTimeUtc().addYears(1), "Status: never run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored before Open, because the status text is read once the window has become active.
        Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck,
                                     Preferences::TotalSeconds(c.lastCheck));
        PreferencesWD& w = Open();
        // Lets pending events run before the window is activated.
        QTest::qWait(0);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.StaticText11->text(), c.status);
        CloseWindow();
    }
}

TEST_F(PreferencesWindow, OpeningBrowsingAndClosingWritesBackTheSameSettings)
{
    // Values the controls cannot represent exactly: empty codes, ports and a country row that
    // match no entry, and a code that is not a number. Browsing past them must not tidy them up.
    At(0).LocalCodes = {"", "02", "", "010"};
    At(0).modemPort = 400;
    At(0).SettingsIndex = 30000;
    At(0).MenuDialClipHK = "H";
    At(1).modemPort = 1;
    At(1).IntlCode = "abc";
    At(1).DoNotShowInDock = true;
    Preferences::Save();
    // Taken after a save, so that both sides of the comparison come from the same writer.
    const QByteArray before = FileBytes(PreferencesDomain::FilePath());
    ASSERT_FALSE(before.isEmpty());

    PreferencesWD& w = Open();
    w.locationPOP->setCurrentIndex(1);
    w.locationPOP->setCurrentIndex(0);
    w.PagePanel1->setCurrentIndex(2);
    CloseWindow();
    // Closing saves too, so identical bytes mean that neither loading, switching nor changing the
    // page altered a setting.
    EXPECT_EQ(FileBytes(PreferencesDomain::FilePath()), before);
}

TEST_F(PreferencesWindow, PhoneBookLocationDropDownIsOffWhileTheWindowIsOpen)
{
    QTemporaryDir dir;
    QFile book(dir.filePath("book.vcf"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    // An empty file is enough; it is closed here so that it exists on disk before the address book
    // is given its path.
    book.close();
    AddressBook::Install(std::make_unique<AddressBook>(book.fileName()));
    Globals::NeedUpdate = true;
    PhoneBookPlainWD::InstallServices();
    PhoneBookPlainWD* phoneBook = PhoneBookPlainWD::Show();
    ASSERT_TRUE(Preferences::mainWDOpen);
    // The same action is checked before, during and after, so it has to outlive the rebuild of its
    // menu.
    QAction* dropDown = phoneBook->PhoneBookToolbar1->locationsItem;
    ASSERT_TRUE(dropDown->isEnabled());

    PreferencesWD& w = Open();
    EXPECT_FALSE(dropDown->isEnabled());
    // Changed behind the window's back, so the name appears in the drop-down only if closing
    // refreshes it.
    At(1).LocationName = "Work";
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dropDown->isEnabled());
    QStringList texts;
    // The menu is fetched again from the action, because the rebuild on closing may have replaced
    // it.
    for (const QAction* item : phoneBook->PhoneBookToolbar1->locationsItem->menu()->actions())
        texts << item->text();
    EXPECT_TRUE(texts.contains("Work")) << texts.join(", ").toStdString();

    // The Phone Book goes before the address book it was shown with. The groups and the update
    // flag are then reset so that later tests do not see this book.
    delete phoneBook;
    AddressBook::Install(nullptr);
    Globals::Groups.reset();
    Globals::NeedUpdate = true;
}
