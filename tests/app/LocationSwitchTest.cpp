/*
 * Checks what follows when the current location changes, whether through ActivateLocation, a pick
 * from the location submenu or a save that finds the settings file edited elsewhere. Each test has
 * a program opened on stored settings, alters the entries of Preferences::Locations in place,
 * acts, and reads the outcome from the recorded service calls, the menu texts, the log and the
 * alerts. The settings are shared static state, so a test that needs other locations goes through
 * Start, which closes the old program and resets that state before it opens a new one.
 */
#include "app/StartupFixture.h"

#include "app/LocationSwitching.h"
#include "dialing/LocationPort.h"
#include "platform/files/PropertyList.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/DialRules.h"
#include "settings/SettingsState.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <optional>

namespace {

// A running program on stored settings of three locations, "Home" current.
class LocationSwitch : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Gives the catalog two known ports, At(0) and At(1), whatever the machine has. It is set
        // before Start so that the program opens with them.
        qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-test-port-a:/tmp/telvanta-test-port-b");
        Start({"Home", "Office", "Travel"}, 0);
    }
    void TearDown() override
    {
        qunsetenv("TELVANTA_SERIAL_PORTS");
        StartupTest::TearDown();
    }

    void Start(const QStringList& names, qint32 current)
    {
        // The old program goes first, so that it is not running while the state it uses is reset;
        // the settings are stored before the new one opens and reads them. Opening makes service
        // calls of its own, which are cleared at the end so that a test sees just those of its own
        // action.
        app.reset();
        ResetApplicationState();
        StoreSettings(names, current);
        MakeApp().Open();
        services.calls.clear();
    }

    // The reference is good while the entry stays in the list. After Start, or a save that changes
    // the list, it has to be fetched again.
    static Location& At(int index) { return *Preferences::Locations.at(index); }

    static QString Log() { return LogModule::LogGet(); }
};

} // namespace

TEST_F(LocationSwitch, StepsBringEverythingInLineInOrder)
{
    services.mainWDOpen = true;
    // Logging depends on the location being left, so Home needs it and not Office.
    At(0).LogEvents = true;
    At(1).LastNameFirst = true;
    At(1).AutoHideMain = true;
    At(1).DoNotShowInDock = true;
    At(1).AutoCheckSWUpdates = false;
    // Row 3 is the second port of the catalog, At(1); the first port has row 2.
    At(1).modemPort = 3;
    // Makes sure that the Off seen later is a change brought about by the switch.
    ASSERT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    struct Seen {
        qint32 cl = -1;
        std::optional<SerialPortCatalog::Port> port;
        ModeTimer::Mode timer = ModeTimer::Mode::Repeat;
        bool hiddenAtNextLaunch = false;
        QStringList menu;
        QString log;
    };
    // Two snapshots taken in the middle of the switch. The defaults differ from the expected
    // values, so a hook that never ran would be noticed.
    Seen atListRefill, atStatusMenu;
    // The hook runs inside the named service call, so it sees what the switch has done up to that
    // step and what is still to come.
    services.during["UpdatePhoneBookView"] = [&] {
        atListRefill = {Preferences::cl, Globals::LocationPort(Preferences::CurrentLocation()), AppGlobals::SWcheckTimer->GetMode(),
                        Preferences::LSUIElementAtNextLaunch(), {}, {}};
    };
    services.during["RefreshABmenu"] = [&] {
        atStatusMenu = {Preferences::cl, {}, {}, Preferences::LSUIElementAtNextLaunch(), LocationMenuTexts(), Log()};
    };

    Globals::ActivateLocation(1);

    EXPECT_EQ(services.calls, QStringList({"UpdatePhoneBookView", "SetPhoneBookHideOnSuspend 1",
                                           "SetPhoneBookTitle Phone Book - Office", "RefreshABmenu"}));
    // By the time the list is refilled, the location, its port and the timer have already changed.
    EXPECT_EQ(atListRefill.cl, 1) << "the list reads the new order from the current location";
    EXPECT_EQ(atListRefill.port, SerialPortCatalog::At(1));
    EXPECT_EQ(atListRefill.timer, ModeTimer::Mode::Off);
    EXPECT_FALSE(atListRefill.hiddenAtNextLaunch) << "the Dock icon comes after the window";
    EXPECT_TRUE(atStatusMenu.hiddenAtNextLaunch);
    EXPECT_EQ(atStatusMenu.menu, QStringList({"Home *", "Office", "Travel"}))
        << "the submenu is rebuilt after the status menu";
    EXPECT_EQ(atStatusMenu.log, "") << "the log line comes last";
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Office *", "Travel"}));
    EXPECT_TRUE(Log().endsWith("\tSwitched location from Home to Office\n")) << Log().toStdString();
}

TEST_F(LocationSwitch, PhoneBookWindowStepsOnlyWhileItIsOpenAndOnlyForWhatDiffers)
{
    struct Case {
        bool open;
        bool lastNameFirstDiffers;
        bool autoHideDiffers;
        QStringList calls;
    };
    const QString title = "SetPhoneBookTitle Phone Book - Office";
    // A closed window gets no call even where both settings differ. An open one always gets its
    // title, and the refill and the hide setting just when the two locations differ in them.
    // RefreshABmenu comes last in each row.
    const Case cases[] = {
        {false, true, true, {"RefreshABmenu"}},
        {true, false, false, {title, "RefreshABmenu"}},
        {true, true, false, {"UpdatePhoneBookView", title, "RefreshABmenu"}},
        {true, false, true, {"SetPhoneBookHideOnSuspend 1", title, "RefreshABmenu"}},
    };
    for (const Case& c : cases) {
        Start({"Home", "Office"}, 0);
        // Set after Start, which opens a new program in each pass.
        services.mainWDOpen = c.open;
        At(1).LastNameFirst = c.lastNameFirstDiffers;
        At(1).AutoHideMain = c.autoHideDiffers;
        At(1).LocationName = "Office";

        Globals::ActivateLocation(1);

        EXPECT_EQ(services.calls, c.calls);
    }
}

TEST_F(LocationSwitch, SwitchIsLoggedWhenTheLocationLeftLogsEvents)
{
    struct Case {
        bool leftLogs;
        bool takenLogs;
        qint32 to;
        QString line;
    };
    // The location taken has no say: in the first row it logs events, yet nothing is written. In
    // the last row the switch goes to the location already current and is logged all the same.
    const Case cases[] = {
        {false, true, 1, ""},
        {true, false, 1, "Switched location from Home to Office"},
        {true, true, 0, "Switched location from Home to Home"},
    };
    for (const Case& c : cases) {
        Start({"Home", "Office"}, 0);
        At(0).LogEvents = c.leftLogs;
        At(1).LogEvents = c.takenLogs;

        Globals::ActivateLocation(c.to);

        // An entry is date, time and text with tabs between them, which gives three fields.
        // Splitting an empty log gives a single empty field, hence the 1 below.
        const QStringList fields = Log().trimmed().split('\t');
        EXPECT_EQ(c.line.isEmpty() ? QString() : fields.last(), c.line) << Log().toStdString();
        EXPECT_EQ(fields.size(), c.line.isEmpty() ? 1 : 3) << "date, time and the text";
    }
}

TEST_F(LocationSwitch, SerialPortAndUpdateTimerFollowTheNewLocation)
{
    struct Case {
        qint32 modemPort;
        bool autoCheck;
        std::optional<SerialPortCatalog::Port> port;
        ModeTimer::Mode timer;
        QString modemPortName;
    };
    // Rows 0 and 1 mean no port, 2 and 3 the first and second of the catalog. A stored name goes
    // before the row: row 3 with the first port's name gives At(0), and a name that is not in the
    // catalog gives none, although row 2 exists.
    const Case cases[] = {
        {0, true, std::nullopt, ModeTimer::Mode::Repeat},
        {1, false, std::nullopt, ModeTimer::Mode::Off},
        {3, true, SerialPortCatalog::At(1), ModeTimer::Mode::Repeat},
        {2, false, SerialPortCatalog::At(0), ModeTimer::Mode::Off},
        // By its name, not by the row it had; none while the named port is not there.
        {3, true, SerialPortCatalog::At(0), ModeTimer::Mode::Repeat, SerialPortCatalog::At(0)->name},
        {2, true, std::nullopt, ModeTimer::Mode::Repeat, "/dev/telvanta-unplugged"},
    };
    // With an empty catalog the expected ports would be empty too, and the comparisons would pass
    // without testing anything.
    ASSERT_TRUE(cases[2].port.has_value());
    for (const Case& c : cases) {
        At(1).modemPort = c.modemPort;
        At(1).modemPortName = c.modemPortName;
        At(1).AutoCheckSWUpdates = c.autoCheck;

        Globals::ActivateLocation(1);

        EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation()), c.port) << "modemPort " << c.modemPort;
        EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), c.timer);
        // The interval is the same in both modes; the switch changes just the mode.
        EXPECT_EQ(AppGlobals::SWcheckTimer->interval(), 60000);
        // Back to Home, so that the next case is again a real switch to Office.
        Globals::ActivateLocation(0);
    }
}

TEST_F(LocationSwitch, IndexOutsideTheListChangesNothing)
{
    // Logging and the phone book window are on, so that any step taken by mistake would leave a
    // trace.
    At(0).LogEvents = true;
    services.mainWDOpen = true;
    // One below the list, the first index past its three entries, and one far beyond.
    for (const qint32 index : {-1, 3, 100}) {
        Globals::ActivateLocation(index);

        EXPECT_EQ(Preferences::cl, 0) << index;
        EXPECT_TRUE(services.calls.isEmpty()) << index;
        EXPECT_EQ(LocationMenuTexts(), QStringList({"Home *", "Office", "Travel"})) << index;
        EXPECT_FALSE(QFileInfo::exists(Preferences::DockIconChoicePath())) << index;
        EXPECT_EQ(Log(), "") << index;
    }
    EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Home");
}

TEST_F(LocationSwitch, ChoosingFromTheLocationSubmenuSwitches)
{
    At(0).LogEvents = true;

    // The index is that of the submenu's item, which equals the location's place in the list.
    EXPECT_TRUE(bar->Dispatch("LocationMenu", 2));

    EXPECT_EQ(Preferences::cl, 2);
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Office", "Travel *"}));
    // LocMenuCount gives the highest index, not the number of items: 2 for three locations.
    EXPECT_EQ(app->LocMenuCount(), 2);
    EXPECT_TRUE(Log().endsWith("from Home to Travel\n"));
    EXPECT_EQ(services.calls, QStringList({"RefreshABmenu"}));
}

TEST_F(LocationSwitch, RebuiltSubmenuMirrorsTheListAndItsCurrentLocation)
{
    struct Case {
        const char* what;
        QStringList names;
        qint32 current;
        QStringList menu;
    };
    // An index outside the list leaves every item unchecked. With an empty list one item remains,
    // with the text it had before, Home, and without its check mark.
    const Case cases[] = {
        {"fewer locations", {"A", "B"}, 1, {"A", "B *"}},
        {"more locations", {"A", "B", "C", "D", "E"}, 4, {"A", "B", "C", "D", "E *"}},
        {"one location", {"Only"}, 0, {"Only *"}},
        {"current outside the list", {"A", "B"}, 5, {"A", "B"}},
        {"same names twice", {"Same", "Same"}, 0, {"Same *", "Same"}},
        {"no location at all", {}, 0, {"Home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from three items, so the rebuild has to remove some in one case and add
        // some in another.
        Start({"Home", "Office", "Travel"}, 0);
        Preferences::Locations.clear();
        for (const QString& name : c.names) {
            Preferences::Locations.append(std::make_shared<Location>());
            Preferences::Locations.last()->LocationName = name;
        }
        // Set directly because ActivateLocation ignores an index outside the list, and one of the
        // cases needs just that.
        Preferences::cl = c.current;

        app->RebuildLocationMenu();

        EXPECT_EQ(LocationMenuTexts(), c.menu);
        EXPECT_EQ(app->LocMenuCount(), c.menu.size() - 1);
        // The items must be numbered from 0 without gaps and in the order shown, since a pick is
        // passed on by its index. With two equal names the index is all that tells them apart.
        QList<qint32> indexes;
        for (const MenuItem* item : bar->ArrayMembers("LocationMenu"))
            indexes << item->Index();
        QList<qint32> expectedIndexes;
        for (qint32 i = 0; i < c.menu.size(); ++i)
            expectedIndexes << i;
        EXPECT_EQ(indexes, expectedIndexes);
    }
}

TEST_F(LocationSwitch, FirstSwitchAfterAFirstRunChecksTheDefaultItem)
{
    // No settings are stored here, unlike in Start, so the program opens as on a first run, with
    // one unchecked item.
    app.reset();
    ResetApplicationState();
    MakeApp().Open();
    ASSERT_EQ(LocationMenuTexts(), QStringList({"Default"}));

    // Even a switch to the location already current rebuilds the submenu, and that sets the check
    // mark.
    Globals::ActivateLocation(0);

    EXPECT_EQ(LocationMenuTexts(), QStringList({"Default *"}));
}

TEST_F(LocationSwitch, RebuildRunsTheEnablingPassForTheLocationItem)
{
    MenuItem* fileLocation = bar->Find("FileLocation");
    for (const bool prefsWindowOpen : {false, true}) {
        services.prefWDOpen = prefsWindowOpen;
        fileLocation->SetEnabled(!prefsWindowOpen);

        app->RebuildLocationMenu();

        EXPECT_EQ(fileLocation->Enabled(), !prefsWindowOpen);
    }
}

// The user's editor removed Office, current in this copy, and added Boat while the program
// ran. The next save brings the list in line with the file: Travel, after Office, becomes
// current, and the menus and whatever follows the current location follow as at a switch.
// The next call dials by Travel's rules, which the user did not choose: an alert says so and
// the call log records it, though Office logged no events.
TEST_F(LocationSwitch, ASaveThatFindsLocationsRemovedElsewhereSwitchesAsTheUserWould)
{
    Start({"Home", "Office", "Travel"}, 1);
    const auto stored = PropertyList::ReadFile(PreferencesDomain::FilePath());
    ASSERT_TRUE(stored);
    // The dictionary and the list taken from it are copies, so the changed list has to be inserted
    // again before the file is written.
    OrderedDict domain = stored->value<OrderedDict>();
    QVariantList locations = domain.Value("Locations").toList();
    locations.removeAt(1);
    // The new entry has nothing but a name, as a location typed into the file by hand may have.
    OrderedDict boat;
    boat.Insert("LocationName", "Boat");
    locations.append(QVariant::fromValue(boat));
    domain.Insert("Locations", locations);
    ASSERT_TRUE(PropertyList::WriteFile(PreferencesDomain::FilePath(), QVariant::fromValue(domain)));

    // A change made in this copy and not yet saved. Travel is entry 2 here but entry 1 in the file
    // by now, so the save has to find it by something other than its place.
    At(2).DialPrefix = "5";
    SaveWritten();
    // Runs whatever the save has left in the event queue before the results are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Travel");
    // The unsaved change was kept when the two lists were brought together.
    EXPECT_EQ(Preferences::CurrentLocation().DialPrefix, "5");
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Travel *", "Boat"}));
    EXPECT_TRUE(services.calls.contains("RefreshABmenu"));
    EXPECT_TRUE(Log().endsWith("\tSwitched location from Office to Travel, as Office was removed\n"))
        << Log().toStdString();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Your current location was removed.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "The location \"Office\" was removed from the settings by another copy of Telvanta or "
              "in the settings file. \"Travel\" is the current location now, and calls are dialled "
              "by its rules.");
}

// Another copy renamed Office, current here, and gave it other dial rules: after this copy's
// save its menus name the location as the file does and its calls dial by the new rules,
// with no word of a switch, since the location stays the one the user chose.
TEST_F(LocationSwitch, ASaveThatFindsTheCurrentLocationRenamedElsewhereFollowsIt)
{
    Start({"Home", "Office", "Travel"}, 1);
    // With logging on, the empty log at the end shows that no switch took place, and not merely
    // that it went unrecorded.
    At(1).LogEvents = true;
    services.mainWDOpen = true;
    Preferences::mainWDOpen = true;
    const auto stored = PropertyList::ReadFile(PreferencesDomain::FilePath());
    ASSERT_TRUE(stored);
    OrderedDict domain = stored->value<OrderedDict>();
    QVariantList locations = domain.Value("Locations").toList();
    // The entry is a copy as well: it goes back into the list, and the list into the dictionary,
    // or the file would be written unchanged.
    OrderedDict office = locations.at(1).value<OrderedDict>();
    office.Insert("LocationName", "Bureau");
    office.Insert("DialPrefix", "9");
    locations[1] = QVariant::fromValue(office);
    domain.Insert("Locations", locations);
    ASSERT_TRUE(PropertyList::WriteFile(PreferencesDomain::FilePath(), QVariant::fromValue(domain)));

    // An unrelated change, so that this copy has something of its own to save.
    Preferences::mainTop = 77;
    SaveWritten();
    QCoreApplication::processEvents();

    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Bureau *", "Travel"}));
    EXPECT_TRUE(services.calls.contains("SetPhoneBookTitle Phone Book - Bureau"));
    // The prefix 9 from the file is put before the number, which keeps its plus sign and loses its
    // spaces.
    EXPECT_EQ(Globals::DialStringOf("+44 20 7946 0000"), "9+442079460000");
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// The user's editor pasted a copy of Office above it, identity and all, named it Cabin and
// gave it another dial prefix; then the user picks Office from the location menu, as it
// was shown. The save records Office as current, not the copy that came first with its
// identity, and the next call dials by Office's rules.
TEST_F(LocationSwitch, APickAfterTheEditorPastedACopyAboveIsRecordedForThePickedLocation)
{
    Start({"Home", "Office", "Travel"}, 1);
    At(1).DialPrefix = "2";
    // Saved first, so that the file's entry for Office already has the prefix 2 when it is copied
    // below.
    SaveWritten();
    const auto stored = PropertyList::ReadFile(PreferencesDomain::FilePath());
    ASSERT_TRUE(stored);
    OrderedDict domain = stored->value<OrderedDict>();
    QVariantList locations = domain.Value("Locations").toList();
    OrderedDict cabin = locations.at(1).value<OrderedDict>();
    cabin.Insert("LocationName", "Cabin");
    cabin.Insert("DialPrefix", "7");
    // Inserted at 1, the copy pushes Office to 2: the file now reads Home, Cabin, Office, Travel.
    locations.insert(1, QVariant::fromValue(cabin));
    domain.Insert("Locations", locations);
    ASSERT_TRUE(PropertyList::WriteFile(PreferencesDomain::FilePath(), QVariant::fromValue(domain)));

    // This copy has not read the file since, so its menu still has Office at 1, the place that
    // Cabin holds in the file.
    EXPECT_TRUE(bar->Dispatch("LocationMenu", 1));
    SaveWritten();
    QCoreApplication::processEvents();

    // A new PreferencesDomain is asked for the stored values, so the check is on what was saved
    // and not on the list in memory.
    const OrderedDict written = PreferencesDomain().Values();
    const QVariantList list = written.Value("Locations").toList();
    const qint32 current = written.Value("CurrentLocation").toInt();
    ASSERT_LT(current, list.size());
    EXPECT_EQ(list.at(current).value<OrderedDict>().Value("LocationName").toString(), "Office");
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Cabin", "Office *", "Travel"}));
    // Cabin's rules would give 7 in front. The 2 shows that the picked location's rules are in
    // force.
    EXPECT_EQ(Globals::DialStringOf("+44 20 7946 0000"), "2+442079460000");
    EXPECT_TRUE(alerts->requests.isEmpty());
}
