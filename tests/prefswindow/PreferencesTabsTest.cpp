/*
 * Works through the tabs of the preferences window with clicks, keys, pasted text and pop-up
 * choices, and compares the stored locations with what the window shows. A change goes into the
 * location selected in the window, while effects on the running program, such as menu rebuilds,
 * the dialler's port and the update timer, are expected for the current location. Home is current
 * and selected at the start, and row 1 of the location pop-up switches to Office. Calls to the
 * program's services, beeps, alerts and volume changes are recorded by the fixtures and counted
 * here.
 */
#include "prefswindow/PreferencesFixture.h"

#include "dialing/CallStatus.h"
#include "dialing/LocationPort.h"
#include "platform/keys/HotKeys.h"
#include "prefswindow/PreferencesRules.h"
#include "support/ModalDriver.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScopedEnvironment.h"
#include "support/SerialByIdFolder.h"
#include "toolkit/MiddleElidedPopup.h"
#include "support/SimulatedModem.h"
#include "update/UpdateFixtures.h"
#include "update/VersionCheckClass.h"
#include "update/VersionCheckResultsWD.h"

#include <QClipboard>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <QUrl>

namespace {

class PreferencesTabs : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        // Looked up after the base SetUp, which puts the two extra ports into the environment.
        portA = PortRow("/tmp/telvanta-prefs-port-a");
        for (int i : {0, 1}) {
            // A chosen port, a national prefix and an area code keep the boxes that depend on them
            // enabled, so that Click() can use them. Both locations get the same values.
            At(i).modemPort = portA;
            At(i).LocalAddPrefix = "0";
            At(i).LocalCodes = {"02"};
        }
    }
    void TearDown() override
    {
        // The dialler, the call session and the icon changer are global. They are cleared before
        // the base fixture takes the program down, so that no call state reaches the next test.
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
        Globals::MenuIconChanger.reset();
        PreferencesTest::TearDown();
    }

    // Counts since the last clearing of the recorded calls, which Open() also does.
    int Rebuilds() const { return int(services.calls.count("RefreshABmenu")); }

    qint32 portA = -1;
};

// Pointers to members let a single loop go through the boxes of whichever window is open and the
// settings of either location.
struct BoxCase {
    QCheckBox* PreferencesWD::*box;
    bool Location::*setting;
    bool rebuilds;
};

// Types into a field whose whole text is selected, as after a double-click.
void TypeOver(QLineEdit* field, const QString& keys)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, keys);
}

// The last argument tells whether a click must rebuild the menu when the edited location is the
// current one.
#define BOX(control, field, rebuild) {&PreferencesWD::control, &Location::field, rebuild}

} // namespace

TEST_F(PreferencesTabs, EachBoxStoresIntoTheEditedLocationAndRebuildsOnlyForTheCurrentOne)
{
    const BoxCase cases[] = {
        BOX(dblClickListCHK, dblClickDial, false), BOX(HideMainCHK, AutoHideMain, false),
        BOX(LastNameCHK, LastNameFirst, true), BOX(pauseiTunesCHK, pauseiTunesIfPlaying, false),
        BOX(awayiChatCHK, awayiChatIfConnected, false), BOX(LogCallsCHK, LogCalls, false),
        BOX(LogEventsCHK, LogEvents, false), BOX(mobileCHK, isMobile, false),
        BOX(NoCallToneCHK, NoCallTone, false), BOX(DialToneCHK, WaitDialTone, false),
        BOX(PulseDialCHK, PulseDialing, false), BOX(ModemPortBusyCHK, KeepModemPortBusy, false),
        BOX(SoftHangupCHK, SoftHangup, false), BOX(changeVolCHK, changeVolume, false),
        BOX(dePrefixCHK, Deprefix, false), BOX(AddLocalCHK, AddLocalPrefix, false),
        BOX(StripLocalCHK, StripLocalCode, false), BOX(showMenuCHK, showMenu, true),
        BOX(groupMenuCHK, MenuShowGroups, true), BOX(alphaMenuCHK, AlphaMenu, true),
        BOX(CompanyMenuCHK, MenuShowCompany, true), BOX(TelvantaMenuCHK, MenuShowTelvanta, true),
        BOX(DialClipMenuCHK, MenuShowDialClip, true), BOX(DialClipHotKeyCHK, MenuShowDialClipHK, true),
        BOX(HangupHotKeyCHK, MenuShowHangupHK, true), BOX(RecentDialsMenuCHK, MenuShowRecent, true),
        BOX(menuDialNowCHK, menuActionDial, false), BOX(menuShowNumberCHK, menuActionShow, false),
        BOX(menuCopyClipCHK, menuActionClip, false), BOX(menuShowCardCHK, menuActionCard, false),
        BOX(menuScheduleCHK, menuActionSchedule, false), BOX(menuSendSMSCHK, menuActionSMS, false),
        BOX(updateCHK, AutoCheckSWUpdates, false),
    };
    for (const BoxCase& c : cases) {
        PreferencesWD& w = Open();
        QCheckBox* box = w.*c.box;
        SCOPED_TRACE(box->objectName().toStdString());
        // Read from the first location but expected of the second as well: the test relies on both
        // starting with equal values.
        const bool before = At(0).*c.setting;

        Click(box);
        EXPECT_EQ(At(0).*c.setting, !before);
        EXPECT_EQ(At(1).*c.setting, before);
        EXPECT_EQ(Rebuilds(), c.rebuilds ? 1 : 0);

        // Cleared before the switch and not after it, so the zero below covers the change of
        // location as well as the click.
        services.calls.clear();
        w.locationPOP->setCurrentIndex(1);
        Click(box);
        EXPECT_EQ(At(1).*c.setting, !before);
        EXPECT_EQ(At(0).*c.setting, !before);
        EXPECT_EQ(Rebuilds(), 0);
        CloseWindow();
        // Put back for the next case. If showMenu stayed off, for example, the other boxes of its
        // tab would be disabled and could not be clicked.
        At(0).*c.setting = before;
        At(1).*c.setting = before;
    }
}

TEST_F(PreferencesTabs, PhoneBookWindowFollowsTheCurrentLocationAtOnce)
{
    // The phone book window counts as open here, which is what makes the window pass the two
    // changes on to it.
    services.mainWDOpen = true;
    PreferencesWD& w = Open();
    Click(w.HideMainCHK);
    Click(w.LastNameCHK);
    // The order matters in this comparison: the first click gives one call, while the second
    // updates the view and then rebuilds the menu.
    EXPECT_EQ(services.calls, QStringList({"SetPhoneBookHideOnSuspend 1", "UpdatePhoneBookView", "RefreshABmenu"}));
    services.calls.clear();
    w.locationPOP->setCurrentIndex(1);
    Click(w.HideMainCHK);
    Click(w.LastNameCHK);
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(PreferencesTabs, RadioPairStoresWhetherTalkingNumbersAreTranslated)
{
    PreferencesWD& w = Open();
    // The first button of the pair turns the translation of letters on, the second turns it off.
    Click(w.talkingRDO[0]);
    EXPECT_TRUE(At(0).talkingNumbers);
    Click(w.talkingRDO[1]);
    EXPECT_FALSE(At(0).talkingNumbers);
    Type(w.awayiChatMessageEDT, "!");
    // The typed sign goes to the end of the default message, so the result also proves that the
    // default was loaded.
    EXPECT_EQ(At(0).awayiChatMessage, "On the phone!");
    w.awayiChatMessageEDT->clear();
    EXPECT_EQ(At(0).awayiChatMessage, "");
    // The box is on at first, so one click turns it off and disables the message field together
    // with its label.
    Click(w.awayiChatCHK);
    EXPECT_FALSE(w.awayiChatMessageEDT->isEnabled());
    EXPECT_FALSE(w.StaticText26->isEnabled());
}

TEST_F(PreferencesTabs, DockBoxForcesTheStatusMenuOn)
{
    // Both start without the status menu, so finding it on afterwards is the work of the Dock box.
    At(0).showMenu = false;
    At(1).showMenu = false;
    // The program's folder belongs to whoever installed it: the choice goes to the user's own.
    const QByteArray plist = FileBytes(bundle.InfoPlist());
    const QDateTime bundleDate = QFileInfo(bundle.Path()).lastModified();
    // Read and execute rights let the bundle be read, but no file can be created or replaced in
    // it. A choice written there would fail and show up in the checks below.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QStringList folders = {bundle.Path() + "/Contents", bundle.Path()};
    ASSERT_TRUE(QFile::setPermissions(bundle.InfoPlist(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const QString& folder : folders)
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    PreferencesWD& w = Open();
    ASSERT_FALSE(Preferences::LSUIElementAtNextLaunch());
    Click(w.DoNotShowInDockCHK);
    EXPECT_TRUE(w.showMenuCHK->isChecked());
    EXPECT_FALSE(w.showMenuCHK->isEnabled());
    EXPECT_TRUE(At(0).showMenu);
    EXPECT_TRUE(At(0).DoNotShowInDock);
    // Two settings changed with this click, yet the menu is rebuilt once.
    EXPECT_EQ(Rebuilds(), 1);
    EXPECT_TRUE(Preferences::LSUIElementAtNextLaunch());
    EXPECT_TRUE(QFileInfo(Preferences::DockIconChoicePath()).isFile());
    EXPECT_TRUE(w.groupMenuCHK->isEnabled());

    Click(w.DoNotShowInDockCHK);
    // Showing the Dock icon again frees the menu box but leaves it ticked; the earlier value of
    // false does not come back.
    EXPECT_TRUE(w.showMenuCHK->isEnabled());
    EXPECT_TRUE(w.showMenuCHK->isChecked());
    EXPECT_TRUE(At(0).showMenu);
    EXPECT_FALSE(Preferences::LSUIElementAtNextLaunch());

    services.calls.clear();
    w.locationPOP->setCurrentIndex(1);
    // For the other location both settings are stored, but neither the menu nor the choice for the
    // next launch changes, since that location is not in use.
    Click(w.DoNotShowInDockCHK);
    EXPECT_TRUE(At(1).showMenu);
    EXPECT_TRUE(At(1).DoNotShowInDock);
    EXPECT_EQ(Rebuilds(), 0);
    EXPECT_FALSE(Preferences::LSUIElementAtNextLaunch());

    EXPECT_EQ(FileBytes(bundle.InfoPlist()), plist);
    EXPECT_EQ(QFileInfo(bundle.Path()).lastModified(), bundleDate);
    EXPECT_TRUE(alerts->requests.isEmpty());
    // The owner gets write access back, without which the temporary bundle's contents could not be
    // removed.
    for (const QString& folder : folders)
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
}

TEST_F(PreferencesTabs, ModemEnableRulesOverSpeakerOrPortAndMobile)
{
    struct Case {
        bool port;
        bool mobile;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.port ? "port" : "speaker") + (c.mobile ? ", mobile" : ""));
        // The stored port starts as the opposite choice, so that the selection below really
        // changes the row. A combo box reports no change when it is set to the row it already
        // shows.
        At(0).modemPort = c.port ? 0 : portA;
        At(0).isMobile = false;
        PreferencesWD& w = Open();
        w.serialPortsPOP->setCurrentIndex(c.port ? portA : 0);
        // With the speaker chosen the mobile box is disabled and cannot be clicked, so that case
        // checks the same state as the plain speaker one.
        if (c.mobile && w.mobileCHK->isEnabled())
            Click(w.mobileCHK);
        EXPECT_EQ(w.mobileCHK->isEnabled(), c.port);
        EXPECT_EQ(w.ModemPortBusyCHK->isEnabled(), c.port);
        for (const QWidget* control : {static_cast<QWidget*>(w.SoundVolumePOP), static_cast<QWidget*>(w.StaticText13),
                                       static_cast<QWidget*>(w.DialToneCHK), static_cast<QWidget*>(w.NoCallToneCHK),
                                       static_cast<QWidget*>(w.PulseDialCHK), static_cast<QWidget*>(w.SoftHangupCHK)})
            EXPECT_EQ(control->isEnabled(), c.port && !c.mobile) << control->objectName().toStdString();
        EXPECT_TRUE(w.AdvSettingsBTN->isEnabled());
        EXPECT_TRUE(w.changeVolCHK->isEnabled());
        CloseWindow();
    }
}

TEST_F(PreferencesTabs, PortChoiceSetsTheDiallersPortForTheCurrentLocationOnly)
{
    const qint32 portB = PortRow("/tmp/telvanta-prefs-port-b");
    At(0).SoftHangup = true;
    PreferencesWD& w = Open();
    w.serialPortsPOP->setCurrentIndex(portB);
    EXPECT_EQ(At(0).modemPort, portB);
    // Row and catalog index differ by the two rows before the ports, so row portB is entry portB -
    // 2.
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation()), SerialPortCatalog::At(portB - 2));
    EXPECT_FALSE(At(0).SoftHangup) << "preset for a port that needs no software hang-up";

    // Set in the location and in the open window alike, so that both agree before the speaker is
    // chosen.
    At(0).SoftHangup = true;
    w.SoftHangupCHK->setChecked(true);
    w.serialPortsPOP->setCurrentIndex(0);
    EXPECT_EQ(At(0).modemPort, 0);
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation()), std::nullopt);
    EXPECT_TRUE(At(0).SoftHangup) << "speaker leaves the box as it was";

    w.locationPOP->setCurrentIndex(1);
    w.serialPortsPOP->setCurrentIndex(portB);
    EXPECT_EQ(At(1).modemPort, portB);
    // Office now has a port, but the current location still uses the speaker, and the dialler
    // follows the current one.
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation()), std::nullopt);
}

// A port whose device has a stable name is listed by that name and kept by it, so the
// modem is found again under any kernel name; one kept by its device path is shown at the
// same row.
TEST_F(PreferencesTabs, APortWithAStableNameIsListedAndKeptByIt)
{
    SimulatedModem modem;
    SerialByIdFolder byId;
    const QString stable = byId.Link("usb-Acme_Voice_Modem_0042-if00", modem.PortPath());
    ScopedEnvironment environment;
    // Added to the fixture's two ports, and done before the row is looked up, because the catalog
    // depends on this variable.
    environment.Set("TELVANTA_SERIAL_PORTS",
                    qgetenv("TELVANTA_SERIAL_PORTS") + ':' + modem.PortPath().toLocal8Bit());
    const qint32 row = PortRow(modem.PortPath());
    ASSERT_GE(row, 2);
    {
        PreferencesWD& w = Open();
        EXPECT_EQ(w.serialPortsPOP->itemText(row), stable);
        w.serialPortsPOP->setCurrentIndex(row);
        EXPECT_EQ(At(0).modemPort, row);
        // The name is stored beside the row. The row alone would point to another port as soon as
        // the list changed.
        EXPECT_EQ(At(0).modemPortName, stable);
        // Too long for the pop-up: cut in the middle, whole in the tool tip.
        const auto* popup = qobject_cast<const MiddleElidedPopup*>(w.serialPortsPOP);
        ASSERT_NE(popup, nullptr);
        // The character is the ellipsis that marks the cut. The width check below makes sure that
        // the shortened text fits.
        EXPECT_TRUE(popup->ShownText().contains(QChar(0x2026)));
        EXPECT_LT(popup->fontMetrics().horizontalAdvance(popup->ShownText()), popup->width());
        EXPECT_TRUE(popup->toolTip().startsWith(stable + "\n\n")) << popup->toolTip().toStdString();
        EXPECT_EQ(popup->accessibleDescription(), stable);
        CloseWindow();
    }
    // The same port, now stored under its device path, must lead to the same row and show the
    // stable name.
    At(0).modemPortName = modem.PortPath();
    PreferencesWD& w = Open();
    EXPECT_EQ(w.serialPortsPOP->currentIndex(), row);
    EXPECT_EQ(w.serialPortsPOP->currentText(), stable);
    CloseWindow();
}

TEST_F(PreferencesTabs, AStoredPortIsShownByItsNameAndStaysChosenWhileItIsMissing)
{
    const qint32 portA = PortRow("/tmp/telvanta-prefs-port-a");
    const qint32 portB = PortRow("/tmp/telvanta-prefs-port-b");
    // The length of the list without a marked row. As rows count from 0, an added last row has
    // exactly this index: with two ports it is row 4.
    const int rows = 2 + int(SerialPortCatalog::Ports().size());
    // Chosen when the list was another one: its row is port a's now.
    At(0).modemPort = portA;
    // Row and name disagree on purpose, and the name decides: the window shows port b although the
    // row says a.
    At(0).modemPortName = "/tmp/telvanta-prefs-port-b";
    {
        PreferencesWD& w = Open();
        EXPECT_EQ(w.serialPortsPOP->currentIndex(), portB);
        CloseWindow();
    }

    // The port is not there: it stays the choice, marked, and no other port takes its row.
    At(0).modemPortName = "/dev/ttyUSB9";
    PreferencesWD& w = Open();
    ASSERT_EQ(w.serialPortsPOP->count(), rows + 1);
    EXPECT_EQ(w.serialPortsPOP->currentIndex(), rows);
    EXPECT_EQ(w.serialPortsPOP->currentText(), "/dev/ttyUSB9 (not connected)");
    EXPECT_TRUE(w.mobileCHK->isEnabled()) << "a modem is chosen";
    // The pop-up stands on the marked row while the location still holds its old row number.
    // Filling the pop-up must therefore not count as a choice by the user.
    EXPECT_EQ(At(0).modemPort, portA) << "loading stores nothing";
    EXPECT_EQ(At(0).modemPortName, "/dev/ttyUSB9");

    // The marked row belongs to the location that has the missing port.
    w.locationPOP->setCurrentIndex(1);
    EXPECT_EQ(w.serialPortsPOP->count(), rows);
    // The second location has a row but no name, so the row is used as it is.
    EXPECT_EQ(w.serialPortsPOP->currentIndex(), At(1).modemPort) << "a port kept by its row";
    w.locationPOP->setCurrentIndex(0);
    EXPECT_EQ(w.serialPortsPOP->count(), rows + 1);
    EXPECT_EQ(w.serialPortsPOP->currentIndex(), rows);

    // Choosing a port keeps its name beside its row, and the dialler's port follows.
    w.serialPortsPOP->setCurrentIndex(portB);
    EXPECT_EQ(At(0).modemPort, portB);
    EXPECT_EQ(At(0).modemPortName, "/tmp/telvanta-prefs-port-b");
    ASSERT_TRUE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation())->systemLocation, "/tmp/telvanta-prefs-port-b");
    // The marked row is still in the list after another port was chosen, so the user can go back
    // to it.
    w.serialPortsPOP->setCurrentIndex(rows);
    EXPECT_EQ(At(0).modemPortName, "/dev/ttyUSB9") << "the missing port chosen again";
    EXPECT_FALSE(Globals::LocationPort(Preferences::CurrentLocation()).has_value());
    w.serialPortsPOP->setCurrentIndex(0);
    EXPECT_EQ(At(0).modemPort, 0);
    EXPECT_EQ(At(0).modemPortName, "");
}

TEST_F(PreferencesTabs, UntickingKeepPortReleasesOnlyAFullyIdleDialler)
{
    struct Case {
        const char* what;
        std::function<void()> state;
        bool released;
    };
    // Opening the port and waiting for the user count as busy too, not just dialling: releasing
    // the dialler then would end a call that is under way.
    const Case cases[] = {
        {"idle", [] {}, true},
        {"dialling", [] { CallSession::Current().Enter(CallSession::State::Dialling); }, false},
        {"setting up a call", [] { CallSession::Current().Enter(CallSession::State::OpeningPort); }, false},
        {"waiting for the user", [] { CallSession::Current().Enter(CallSession::State::WaitingForUser); }, false},
    };
    for (const bool current : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (current ? ", current location" : ", other location"));
            At(0).KeepModemPortBusy = true;
            At(1).KeepModemPortBusy = true;
            // A new dialler for each case, since the idle case destroys it. The call state is
            // entered before the window opens.
            Globals::mainDialer.reset(new Dialer);
            c.state();
            PreferencesWD& w = Open();
            if (!current)
                w.locationPOP->setCurrentIndex(1);
            Click(w.ModemPortBusyCHK);
            EXPECT_FALSE(At(current ? 0 : 1).KeepModemPortBusy);
            // The outcome depends on the call state alone; which location is being edited makes no
            // difference here.
            EXPECT_EQ(Globals::mainDialer == nullptr, c.released);
            CallSession::Current().Enter(CallSession::State::Idle);
            Globals::MenuIconChanger.reset();
            Globals::mainDialer.reset();
            CloseWindow();
        }
    }
}

TEST_F(PreferencesTabs, VolumeTestPlaysAtTheNewLevelAndPutsTheOldOneBack)
{
    At(0).changeVolume = true;
    PreferencesWD& w = Open();
    w.volumeSLD->setValue(30);
    // The new level is set within setValue(). The old one comes back through the event loop after
    // the beep, so exactly one entry is expected at this point.
    EXPECT_EQ(volume->history, std::vector<double>({0.30})) << "while the beep plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return volume->history.size() == 2; }));
    EXPECT_EQ(volume->history, std::vector<double>({0.30, 0.5}));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(At(0).volumeLevel, 30);
    EXPECT_EQ(w.volumeSLD->toolTip(), "30%");

    // A volume that cannot be read is left alone.
    volume->volume.reset();
    volume->history.clear();
    w.volumeSLD->setValue(60);
    EXPECT_TRUE(volume->history.empty());
    EXPECT_EQ(beeps.Count(), 2);
    EXPECT_EQ(At(0).volumeLevel, 60);

    // Turning the box off disables the slider without touching the stored level.
    Click(w.changeVolCHK);
    EXPECT_FALSE(w.volumeSLD->isEnabled());
    EXPECT_EQ(At(0).volumeLevel, 60);
}

TEST_F(PreferencesTabs, VolumeTestsInQuickSuccessionPutBackTheVolumeFoundBeforeThem)
{
    At(0).changeVolume = true;
    PreferencesWD& w = Open();
    // The test at 30 is still running when 60 and 70 arrive, and just the latest of them is kept.
    // The history becomes 0.30, 0.5, 0.70, 0.5, and 60 is not played.
    for (int level : {30, 60, 70})
        w.volumeSLD->setValue(level);
    ASSERT_TRUE(QTest::qWaitFor([&] { return volume->history.size() == 4; }));
    // A little longer than needed, so that an unwanted third test would show up in the history.
    QTest::qWait(100);
    EXPECT_EQ(volume->history, std::vector<double>({0.30, 0.5, 0.70, 0.5}))
        << "one test at a time, the latest level next";
    EXPECT_EQ(beeps.Count(), 2);
    EXPECT_EQ(At(0).volumeLevel, 70);
}

TEST_F(PreferencesTabs, SheetsOpenFromTheirButtons)
{
    PreferencesWD& w = Open();
    Click(w.AdvSettingsBTN);
    Click(w.ShowAddPrefixBTN);
    EXPECT_EQ(sheetCalls, QStringList({"ModemAdvanced", "AdditionalPrefixes"}));
}

TEST_F(PreferencesTabs, CountryPopupAndTheThreeFieldsFollowEachOther)
{
    PreferencesWD& w = Open();
    QComboBox* countries = w.SettingsListPOP;
    qint32 withPrefix = -1;
    qint32 withoutPrefix = -1;
    // The rows are searched by their tags, so the test does not depend on which countries the
    // table lists where. The search starts at row 2, after "Custom" and the row below it, and -1
    // means that none was found.
    for (int row = 2; row < countries->count(); ++row) {
        const QString national = PreferencesRules::TagField(countries->itemData(row).toString(), 3);
        if (withPrefix < 0 && !national.isEmpty())
            withPrefix = row;
        if (withoutPrefix < 0 && national.isEmpty())
            withoutPrefix = row;
    }
    ASSERT_GT(withPrefix, 1);
    ASSERT_GT(withoutPrefix, 1);
    const QString tag = countries->itemData(withPrefix).toString();

    countries->setCurrentIndex(withPrefix);
    EXPECT_EQ(w.IntCodeEDT->text(), PreferencesRules::TagField(tag, 1));
    EXPECT_EQ(At(0).IntlCode, PreferencesRules::TagField(tag, 1));
    EXPECT_EQ(At(0).IntlChangePrefix, PreferencesRules::TagField(tag, 2));
    EXPECT_EQ(At(0).LocalAddPrefix, PreferencesRules::TagField(tag, 3));
    EXPECT_EQ(At(0).SettingsIndex, withPrefix);
    // The add box needs both an area code, set up as 02, and the national prefix that has just
    // come with the country.
    EXPECT_TRUE(w.AddLocalCHK->isEnabled());
    EXPECT_EQ(w.AddLocal1TXT->text(), PreferencesRules::TagField(tag, 3));

    // A typed change that matches no row selects "Custom" and keeps the typed values.
    Type(w.IntChangeEDT, "9");
    // One more digit makes the international prefix differ from the tag, and a single different
    // value is enough to lose the match.
    EXPECT_EQ(countries->currentIndex(), 0);
    EXPECT_EQ(At(0).SettingsIndex, 0);
    EXPECT_EQ(At(0).IntlChangePrefix, PreferencesRules::TagField(tag, 2) + "9");
    // Typing it back finds the row again.
    QTest::keyClick(w.IntChangeEDT, Qt::Key_Backspace);
    EXPECT_GE(countries->currentIndex(), 2);
    EXPECT_EQ(At(0).SettingsIndex, countries->currentIndex());

    // "Custom" keeps the fields.
    countries->setCurrentIndex(0);
    EXPECT_EQ(At(0).IntlChangePrefix, PreferencesRules::TagField(tag, 2));
    EXPECT_EQ(At(0).SettingsIndex, 0);

    countries->setCurrentIndex(withoutPrefix);
    EXPECT_EQ(At(0).LocalAddPrefix, "");
    EXPECT_EQ(w.AddLocal1TXT->text(), "");
    // Without a national prefix there is nothing to add. Stripping needs just an area code, so its
    // box stays enabled.
    EXPECT_FALSE(w.AddLocalCHK->isEnabled());
    EXPECT_TRUE(w.StripLocalCHK->isEnabled());
}

TEST_F(PreferencesTabs, AreaCodesSkipEmptyCodesAndRefuseTheNationalPrefixAtTheStart)
{
    ScopedRecordingDesktopServices desktop;
    PreferencesWD& w = Open();
    w.LocalCodeEDT->clear();
    EXPECT_EQ(At(0).LocalCodes, QStringList());
    EXPECT_FALSE(w.AddLocalCHK->isEnabled());
    EXPECT_FALSE(w.StripLocalCHK->isEnabled());

    // The two refusals get different answers, and one of them opens the help page, as the single
    // opened address below shows.
    alerts->answers = {1, 4};
    Type(w.LocalCodeEDT, "0");
    EXPECT_EQ(w.LocalCodeEDT->text(), "");
    // The 0 within 20 is accepted, while the 0 after the blank would start a new code and is
    // refused. The text stays "20 ".
    Type(w.LocalCodeEDT, "20 0");
    EXPECT_EQ(w.LocalCodeEDT->text(), "20 ");
    ASSERT_EQ(alerts->requests.size(), 2);
    EXPECT_EQ(alerts->requests[0].error, "Your local area codes can't start with this digit.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "Please type a local dial code without prefix for local calls outside your area.");
    EXPECT_TRUE(alerts->requests[0].helpButton);
    EXPECT_EQ(beeps.Count(), 2);
    ASSERT_EQ(desktop->opened.size(), 1);
    EXPECT_EQ(QUrl(desktop->opened[0]).fragment(), "Telvanta112");

    // The field now holds two blanks in a row. The labels repeat it as typed, while the stored
    // list has no empty code between 20 and 30.
    Type(w.LocalCodeEDT, " 30 ");
    EXPECT_EQ(w.LocalCodeEDT->text(), "20  30 ");
    EXPECT_EQ(At(0).LocalCodes, QStringList({"20", "30"}));
    EXPECT_EQ(w.AddLocal4TXT->text(), "20  30 ");
    EXPECT_EQ(w.StripLocalTXT->text(), "20  30 ");
    EXPECT_TRUE(w.AddLocalCHK->isEnabled());

    w.LocalCodeEDT->setText(" ");
    EXPECT_EQ(At(0).LocalCodes, QStringList()) << "a lone blank is no code";
}

TEST_F(PreferencesTabs, SampleShowsTheDialStringOfTheEditedLocation)
{
    for (int i : {0, 1}) {
        // Without prefix and area codes, the sample depends on the dial prefix and the letter
        // setting alone.
        At(i).LocalAddPrefix.clear();
        At(i).LocalCodes.clear();
    }
    At(1).DialPrefix = "9&";
    At(1).talkingNumbers = true;
    PreferencesWD& w = Open();
    w.EditField1->setText("555-GO");
    // The current location does not translate letters, so GO is dropped along with the hyphen.
    EXPECT_EQ(w.StaticText22->text(), "555");
    w.locationPOP->setCurrentIndex(1);
    EXPECT_EQ(w.StaticText22->text(), "9&555") << "cleaned under the current location's letters";
    EXPECT_EQ(w.EditField1->text(), "555-GO");
    Click(w.talkingRDO[0]);
    EXPECT_EQ(w.StaticText22->text(), "9&555") << "the letter setting does not refresh it";
    w.RefreshSample();
    EXPECT_EQ(w.StaticText22->text(), "9&555");
    // Changed directly in the location, behind the window's back. The added blank makes the next
    // text a different one, since a line edit reports no change for equal text. G and O then
    // become 4 and 6.
    Preferences::CurrentLocation().talkingNumbers = true;
    w.EditField1->setText("555-GO ");
    EXPECT_EQ(w.StaticText22->text(), "9&55546");
}

// The sample reads a number as every dial road does: digits of every script, and an
// extension written as a word.
TEST_F(PreferencesTabs, SampleReadsDigitsOfEveryScriptAndWrittenExtensions)
{
    At(0).LocalAddPrefix.clear();
    At(0).LocalCodes.clear();
    PreferencesWD& w = Open();
    // Full-width signs and Arabic-Indic digits together read as +49 30-555 ext.12. The separators
    // go, and the extension follows a comma.
    w.EditField1->setText(QString::fromUtf8("\uFF0B\uFF14\uFF19 30-\u0665\u0665\u0665 ext.\uFF11\uFF12"));
    EXPECT_EQ(w.StaticText22->text(), "+4930555,12");
}

TEST_F(PreferencesTabs, ShowMenuBoxDisablesTheRestOfTheTab)
{
    PreferencesWD& w = Open();
    Click(w.DialClipMenuCHK);
    // The hot key depends on the menu entry, so turning the entry off disables its box.
    EXPECT_FALSE(w.DialClipHotKeyCHK->isEnabled());
    Click(w.showMenuCHK);
    // Direct children of the tab page are enough: disabling one of them disables what it contains.
    for (QWidget* control : w.showMenuCHK->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != w.showMenuCHK)
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    // Disabled boxes keep their ticks, so the choices are there again when the menu returns.
    EXPECT_TRUE(w.menuShowNumberCHK->isChecked());
    Click(w.showMenuCHK);
    EXPECT_TRUE(w.groupMenuCHK->isEnabled());
    // Turning the menu on again must not enable everything: the clipboard entry is still off, and
    // its hot key stays disabled with it.
    EXPECT_FALSE(w.DialClipHotKeyCHK->isEnabled());
    EXPECT_FALSE(w.DialClipHotKeyEDT->isEnabled());
    EXPECT_TRUE(w.HangupHotKeyEDT->isEnabled());
}

TEST_F(PreferencesTabs, HotKeyControlsAreUnavailableOnAWaylandSessionAndKeepTheirChoices)
{
    for (const bool wayland : {true, false}) {
        SCOPED_TRACE(wayland ? "Wayland" : "X11");
        // Declared inside the loop, so the simulated session ends with each pass. It has to be in
        // place before the window opens.
        ScopedEnvironment environment;
        environment.SimulateSession(wayland);
        PreferencesWD& w = Open();
        const QList<QWidget*> controls = {w.DialClipHotKeyCHK, w.DialClipHotKeyEDT,
                                          w.HangupHotKeyCHK, w.HangupHotKeyEDT};
        // Used twice, because the controls could be right at the opening and still be enabled
        // wrongly by a later click.
        const auto expectAvailable = [&](const char* when) {
            for (QWidget* control : controls)
                EXPECT_EQ(control->isEnabled(), !wayland) << when << " " << control->objectName().toStdString();
        };
        expectAvailable("at the opening");
        EXPECT_EQ(!w.HotKeySessionNote->isHidden(), wayland);
        EXPECT_EQ(w.HotKeySessionNote->text(), "Global hot keys need an X11 session.");
        // The note explains why the controls are disabled and therefore must not be greyed out
        // with them.
        EXPECT_TRUE(w.HotKeySessionNote->isEnabled());

        // The rules that enable them run again when a box they depend on changes.
        Click(w.DialClipMenuCHK);
        Click(w.DialClipMenuCHK);
        Click(w.showMenuCHK);
        Click(w.showMenuCHK);
        expectAvailable("after the rules ran again");

        EXPECT_TRUE(w.DialClipHotKeyCHK->isChecked());
        EXPECT_TRUE(w.HangupHotKeyCHK->isChecked());
        EXPECT_EQ(w.DialClipHotKeyEDT->text(), "D");
        EXPECT_TRUE(At(0).MenuShowDialClipHK && At(0).MenuShowHangupHK);
        EXPECT_EQ(At(0).MenuDialClipHK, "D");
        EXPECT_EQ(At(0).MenuHangupHK, "H");
        CloseWindow();
    }
}

TEST_F(PreferencesTabs, HotKeyLettersNeverShareOneLetter)
{
    PreferencesWD& w = Open();
    TypeOver(w.DialClipHotKeyEDT, "x");
    EXPECT_EQ(w.DialClipHotKeyEDT->text(), "X");
    EXPECT_EQ(At(0).MenuDialClipHK, "X");
    // The refused letters further down store nothing; this one was stored, and the menu was
    // rebuilt once for it.
    EXPECT_EQ(Rebuilds(), 1);

    // Hang-up holds H. The comparison ignores case, so a small h is refused as well, and the field
    // keeps its X.
    TypeOver(w.DialClipHotKeyEDT, "h");
    EXPECT_EQ(w.DialClipHotKeyEDT->text(), "X");
    EXPECT_EQ(beeps.Count(), 1);

    // An emptied field stores nothing, and its stored letter still counts.
    w.HangupHotKeyEDT->clear();
    EXPECT_EQ(At(0).MenuHangupHK, "H");
    TypeOver(w.DialClipHotKeyEDT, "H");
    EXPECT_EQ(w.DialClipHotKeyEDT->text(), "X");
    EXPECT_EQ(At(0).MenuDialClipHK, "X");
    EXPECT_EQ(beeps.Count(), 2);
    // The rule works the other way too: X belongs to the clipboard key and is refused here,
    // leaving the emptied field empty.
    Type(w.HangupHotKeyEDT, "x");
    EXPECT_EQ(w.HangupHotKeyEDT->text(), "");
    // The digit is refused and the letter after it accepted, so a wrong key does not block the
    // field.
    Type(w.HangupHotKeyEDT, "1q");
    EXPECT_EQ(w.HangupHotKeyEDT->text(), "Q");
    EXPECT_EQ(At(0).MenuHangupHK, "Q");
}

namespace {

// The user pastes text over the field's whole text with Ctrl+V.
void PasteOver(QLineEdit* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// The user drags text from another program and drops it on the field.
void Drop(QLineEdit* field, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at = field->rect().center();
    // A drop follows a drag that has entered the field, so both events are sent. The data lives on
    // the stack, which is enough because sendEvent() returns after the event was handled.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(field, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(field, &drop);
}

// Both hot keys back on their default letters.
void DefaultLetters(Location& location)
{
    location.MenuDialClipHK = "D";
    location.MenuHangupHK = "H";
}

// Links each letter field with the setting it stores into, so that the tests below run the same
// steps for both hot keys.
struct HotKeyField {
    HotKeyLetterField* PreferencesWD::*field;
    QString Location::*letter;
};

const HotKeyField hotKeyFields[] = {
    {&PreferencesWD::DialClipHotKeyEDT, &Location::MenuDialClipHK},
    {&PreferencesWD::HangupHotKeyEDT, &Location::MenuHangupHK},
};

} // namespace

// Pasted and dropped text meets the rule of typed text: one letter, stored in upper case;
// anything else is refused with the beep and stores nothing.
TEST_F(PreferencesTabs, PastedAndDroppedHotKeyLettersFollowTheRuleOfTypedOnes)
{
    const struct {
        bool drop;
        const char* text;
        bool taken;
    } cases[] = {
        {false, "z", true}, {false, " ", false}, {false, "5", false}, {false, "ab", false},
        {true, "q", true},  {true, " ", false},  {true, "5", false},
    };
    for (const HotKeyField& hotKey : hotKeyFields) {
        for (const auto& c : cases) {
            // Reset before the window opens, since an accepted letter from the previous case is
            // still stored.
            DefaultLetters(At(0));
            PreferencesWD& w = Open();
            QLineEdit* field = w.*hotKey.field;
            SCOPED_TRACE(field->objectName().toStdString() + (c.drop ? " drop " : " paste ") + c.text);
            const QString before = At(0).*hotKey.letter;
            const int beepsBefore = beeps.Count();
            if (c.drop) {
                // A drop inserts text and does not replace the old letter, so the field is emptied
                // first. Emptying stores nothing, which is why a refused drop still finds the
                // earlier letter in the location.
                field->clear();
                Drop(field, c.text);
            } else {
                PasteOver(field, c.text);
            }
            const QString upper = QString::fromLatin1(c.text).toUpper();
            // An accepted letter appears in upper case. After a refusal the field shows what it
            // held just before: nothing for a drop, the old letter for a paste.
            EXPECT_EQ(field->text(), c.taken ? upper : c.drop ? QString() : before);
            EXPECT_EQ(At(0).*hotKey.letter, c.taken ? upper : before);
            // The beep counter runs on through the cases, so the difference is compared.
            EXPECT_EQ(beeps.Count() - beepsBefore, c.taken ? 0 : 1);
            CloseWindow();
        }
    }
}

// Delete empties a hot-key field as Backspace does, wherever the caret stands; the empty
// field stores nothing, and the next letter typed is stored.
TEST_F(PreferencesTabs, DeleteRemovesAHotKeyLetter)
{
    for (const HotKeyField& hotKey : hotKeyFields) {
        // After End the caret stands behind the letter, where Delete would normally remove
        // nothing; after Home it stands before it.
        for (const Qt::Key caretKey : {Qt::Key_End, Qt::Key_Home}) {
            DefaultLetters(At(0));
            PreferencesWD& w = Open();
            QLineEdit* field = w.*hotKey.field;
            const QString before = At(0).*hotKey.letter;
            field->setFocus();
            QTest::keyClick(field, caretKey);
            QTest::keyClick(field, Qt::Key_Delete);
            EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
            EXPECT_EQ(At(0).*hotKey.letter, before);
            QTest::keyClicks(field, "k");
            EXPECT_EQ(At(0).*hotKey.letter, "K");
            EXPECT_EQ(beeps.Count(), 0);
            CloseWindow();
        }
    }
}

// The captions name the modifiers that the hot keys are registered with, as the desktop
// writes them in the tray's menu, and the whole caption shows before its letter field.
TEST_F(PreferencesTabs, HotKeyCaptionsNameTheRegisteredModifiers)
{
    PreferencesWD& w = Open();
    EXPECT_EQ(w.DialClipHotKeyCHK->text(), "Set global hotkey Ctrl+Alt+Shift+");
    EXPECT_EQ(w.HangupHotKeyCHK->text(), "Set global hotkey for hang-up Ctrl+Alt+Shift+");
    EXPECT_EQ(HotKeys::ModifiersText(HotKeys::OptionShiftCommand) + "D",
              QKeySequence(QKeyCombination(HotKeys::OptionShiftCommand, Qt::Key_D)).toString(QKeySequence::NativeText))
        << "the caption and its letter read as the registered chord";
    const std::pair<QCheckBox*, QLineEdit*> pairs[] = {{w.DialClipHotKeyCHK, w.DialClipHotKeyEDT},
                                                       {w.HangupHotKeyCHK, w.HangupHotKeyEDT}};
    for (const auto& [box, field] : pairs) {
        // A box narrower than its size hint would cut its caption, and a field that starts before
        // the box ends would cover it.
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
        EXPECT_GT(field->x(), box->geometry().right()) << field->objectName().toStdString();
    }
}

TEST_F(PreferencesTabs, RecentCallsCount)
{
    PreferencesWD& w = Open();
    w.RecentNumberEDT->clear();
    // An emptied field stores 0 at once; the default comes in when the focus leaves.
    EXPECT_EQ(At(0).MenuRecentNumber, 0);
    Type(w.RecentNumberEDT, "0");
    EXPECT_EQ(w.RecentNumberEDT->text(), "");
    EXPECT_EQ(beeps.Count(), 1);
    // The first two digits make 50, and the 7 that would make 507 is not taken.
    Type(w.RecentNumberEDT, "507");
    EXPECT_EQ(w.RecentNumberEDT->text(), "50");
    EXPECT_EQ(At(0).MenuRecentNumber, 50);
    w.RecentNumberEDT->clear();
    // Sent directly, so the result does not depend on another widget taking the focus. The empty
    // field is filled with 10, and that is stored as well.
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(w.RecentNumberEDT, &focusOut);
    EXPECT_EQ(w.RecentNumberEDT->text(), "10");
    EXPECT_EQ(At(0).MenuRecentNumber, 10);
    EXPECT_EQ(Rebuilds(), 0);
}

TEST_F(PreferencesTabs, UpdateBoxSwitchesTheTimerOfTheCurrentLocationOnly)
{
    PreferencesWD& w = Open();
    Click(w.updateCHK);
    // The timer is switched by the click itself, without closing the window.
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Off);
    Click(w.updateCHK);
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    w.locationPOP->setCurrentIndex(1);
    Click(w.updateCHK);
    EXPECT_FALSE(At(1).AutoCheckSWUpdates);
    // The second location has the check turned off, yet the timer keeps repeating because the
    // current location still wants it.
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
}

TEST_F(PreferencesTabs, CheckNowReportsEachResult)
{
    ScopedNetworkStatus offline(false);
    PreferencesWD& w = Open();
    // Without a connection the check ends inside the click, so the button is enabled again and the
    // wheel hidden without a wait.
    Click(w.CheckNowBTN);
    EXPECT_EQ(w.StaticText11->text(), "Status: no internet connection available.");
    EXPECT_TRUE(w.CheckNowBTN->isEnabled());
    EXPECT_TRUE(w.ChasingArrows1->isHidden());
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_EQ(w.UpdateCheck->productTag, "telvanta");
    EXPECT_EQ(w.UpdateCheck->productLocalization, "english");
    EXPECT_EQ(w.UpdateCheck->productVersion, AppGlobals::kAppVersion());
    EXPECT_EQ(w.UpdateCheck->productStage, AppGlobals::kAppStageVersion());
    EXPECT_EQ(w.UpdateCheck->productNonRelease, AppGlobals::kAppNonReleaseVersion());

    for (const qint32 code : {-2, -1, 0, 1, 100, 103, 404}) {
        SCOPED_TRACE(code);
        const int beepsBefore = beeps.Count();
        Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, 0);
        // Raised by hand, because ErrorFound() is called here without the click that would raise
        // it. Each result, good or bad, must lower it.
        AppGlobals::updateCheckInProgress = true;
        w.UpdateCheck->ErrorFound(code);
        EXPECT_EQ(beeps.Count(), beepsBefore + 1);
        EXPECT_EQ(w.StaticText11->text(), PreferencesRules::UpdateCheckStatus(code));
        // Of these codes just 0 means a completed check, so it is the one that stores the time.
        EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck) != 0, code == 0);
        EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    }
}

TEST_F(PreferencesTabs, AnUpdateFoundShowsTheResultsWindow)
{
    PreferencesWD& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.StaticText11->setText("Status: before");
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, 0);
    w.UpdateCheck->updateTitle = "Telvanta 9.0";
    w.UpdateCheck->updateText = "New things";
    w.UpdateCheck->updateURL = "http://127.0.0.1/download";
    QString shownTitle;
    QString statusMeanwhile;
    // Runs while the results window is open, the one moment to see whether the status text behind
    // it was left alone. The class name and label texts are joined into one string for the checks
    // below.
    ModalDriver driver([&](QWidget* window) {
        statusMeanwhile = w.StaticText11->text();
        shownTitle = window->metaObject()->className();
        for (const QLabel* label : window->findChildren<QLabel*>())
            shownTitle += "|" + label->text();
    });
    // Returns after the results window has been dealt with, so the driver's values can be read
    // straight away.
    w.UpdateCheck->UpdateFound();
    EXPECT_TRUE(driver.acted());
    EXPECT_TRUE(shownTitle.startsWith("VersionCheckResultsWD")) << shownTitle.toStdString();
    EXPECT_TRUE(shownTitle.contains("Telvanta 9.0")) << shownTitle.toStdString();
    EXPECT_EQ(AppGlobals::SWupdateTitle, "Telvanta 9.0");
    EXPECT_EQ(AppGlobals::SWupdateText, "New things");
    EXPECT_EQ(AppGlobals::SWupdateURL, "http://127.0.0.1/download");
    EXPECT_NE(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0);
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_EQ(statusMeanwhile, "Status: before");
}

TEST_F(PreferencesTabs, ClosingDuringACheckEndsItAndClearsTheFlag)
{
    ScopedNetworkStatus offline(false);
    PreferencesWD& w = Open();
    // A guarded pointer becomes null when the object is deleted, which proves at the end that the
    // check went away with its window.
    QPointer<VersionCheckClass> check = w.UpdateCheck.get();
    // Offline, the check would answer within the click. With its signals blocked the window hears
    // nothing and stays in the busy state.
    check->blockSignals(true); // the check has not answered yet
    Click(w.CheckNowBTN);
    EXPECT_FALSE(w.CheckNowBTN->isEnabled());
    EXPECT_FALSE(w.ChasingArrows1->isHidden());
    EXPECT_TRUE(AppGlobals::updateCheckInProgress);
    CloseWindow();
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_TRUE(check.isNull());
}
