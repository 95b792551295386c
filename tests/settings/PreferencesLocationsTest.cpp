// The list of locations in a settings file that other copies of the program and the user's
// editor change while this copy runs: each location is known by its identity.
#include "settings/SettingsState.h"

#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"
#include "settings/DialRules.h"
#include "support/OtherCopy.h"
#include "support/TestFiles.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString DomainPath() { return PreferencesDomain::FilePath(); }

LocationRef Named(const QString& name)
{
    auto location = std::make_shared<Location>();
    location->LocationName = name;
    location->IntlChangePrefix = "00";
    return location;
}

qint32 InMemory(const QString& name)
{
    for (qsizetype i = 0; i < Preferences::Locations.size(); ++i) {
        if (Preferences::Locations.at(i)->LocationName == name)
            return qint32(i);
    }
    ADD_FAILURE() << "no location " << name.toStdString() << " in memory";
    return 0;
}

Location& Held(const QString& name) { return *Preferences::Locations.at(InMemory(name)); }

// As the preferences window removes a location: never the current one, so the user
// switches to current first.
void RemoveHeld(const QString& name, const QString& current)
{
    const LocationRef chosen = Preferences::Locations.at(InMemory(current));
    Preferences::Locations.removeAt(InMemory(name));
    Preferences::cl = qint32(Preferences::Locations.indexOf(chosen));
}

QStringList MemoryNames()
{
    QStringList names;
    for (const LocationRef& location : std::as_const(Preferences::Locations))
        names << location->LocationName;
    return names;
}

QVariantList StoredLocations() { return PreferencesDomain().Get("Locations").toList(); }

QStringList StoredNames()
{
    QStringList names;
    for (const QVariant& location : StoredLocations())
        names << location.value<OrderedDict>().Value("LocationName").toString();
    return names;
}

OrderedDict Stored(const QString& name)
{
    for (const QVariant& location : StoredLocations()) {
        if (location.value<OrderedDict>().Value("LocationName").toString() == name)
            return location.value<OrderedDict>();
    }
    ADD_FAILURE() << "no location " << name.toStdString() << " in the file";
    return {};
}

QString StoredCurrent()
{
    const qint32 index = PreferencesDomain().Get("CurrentLocation").toInt();
    return StoredNames().value(index, QString("index %1 outside the list").arg(index));
}

// The user's text editor: reads the file, changes its list of locations and its current
// index, and writes it back, while this copy runs.
void EditFile(const std::function<void(QVariantList& locations)>& change)
{
    const auto read = PropertyList::ReadFile(DomainPath());
    ASSERT_TRUE(read);
    OrderedDict domain = read->value<OrderedDict>();
    QVariantList locations = domain.Value("Locations").toList();
    change(locations);
    domain.Insert("Locations", locations);
    ASSERT_TRUE(PropertyList::WriteFile(DomainPath(), QVariant::fromValue(domain)));
}

void RemoveStored(QVariantList& locations, const QString& name)
{
    for (qsizetype i = 0; i < locations.size(); ++i) {
        if (locations.at(i).value<OrderedDict>().Value("LocationName").toString() == name) {
            locations.removeAt(i);
            return;
        }
    }
    ADD_FAILURE() << "no location " << name.toStdString() << " to remove";
}

// What happens to the file between this copy's reading and its save.
struct Elsewhere {
    const char* what;
    std::function<void()> change;
};

const Elsewhere kWorkRemoved[] = {
    {"the user's editor removes Work", [] { EditFile([](QVariantList& l) { RemoveStored(l, "Work"); }); }},
    {"another copy removes Work",
     [] { SaveInAnotherCopy([] { RemoveHeld("Work", "Travel"); }); }},
};

class LocationsBetweenCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        // A running program, whose saves are made again when they meet another's.
        Preferences::ChangedHandler = [] {};
        Preferences::LocationsChangedHandler = [this](const LocationRef& left,
                                                      const LocationRef& leftNow) {
            told << left->LocationName + (leftNow ? "" : " removed");
        };
    }
    void TearDown() override
    {
        Preferences::LocationsChangedHandler = nullptr;
        Preferences::ChangedHandler = nullptr;
        ResetSettings();
    }

    // Home, Work and Travel, each with the international prefix 00, current the one named:
    // saved, and read by this copy.
    void StoreThreeAndRead(const QString& current = "Home")
    {
        Preferences::Locations = {Named("Home"), Named("Work"), Named("Travel")};
        Preferences::cl = InMemory(current);
        SaveWritten();
        Preferences::Load();
        told.clear();
    }

    // What the program was told after the saves: the current location each time before, and
    // whether it was removed.
    QStringList told;
};

// A setting changed in this copy goes to the location it was changed in, whatever the
// other side removed or added before this copy saved.
TEST_F(LocationsBetweenCopies, AChangeLandsOnItsLocation)
{
    const Elsewhere cases[] = {
        {"another copy removes Home and adds Cabin",
         [] {
             SaveInAnotherCopy([] {
                 RemoveHeld("Home", "Travel");
                 Preferences::Locations.append(Named("Cabin"));
             });
         }},
        {"the user's editor removes Home", [] { EditFile([](QVariantList& l) { RemoveStored(l, "Home"); }); }},
    };
    for (const Elsewhere& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        StoreThreeAndRead("Travel");
        c.change();
        Held("Work").IntlChangePrefix = "011";
        Held("Travel").modemPortName = "ttyACM0";
        SaveWritten();

        EXPECT_FALSE(StoredNames().contains("Home"));
        EXPECT_EQ(Stored("Work").Value("InternationalPrefix").toString(), "011");
        EXPECT_EQ(Stored("Work").Value("ModemSerialPortName").toString(), "");
        EXPECT_EQ(Stored("Travel").Value("InternationalPrefix").toString(), "00");
        EXPECT_EQ(Stored("Travel").Value("ModemSerialPortName").toString(), "ttyACM0");
        EXPECT_EQ(StoredCurrent(), "Travel");
        EXPECT_FALSE(MemoryNames().contains("Home"));
    }
}

// A location removed elsewhere is not brought back by this copy's saves, though this copy
// had it current; the current location moves to the one after it, in the file and in
// memory, and the program is told.
TEST_F(LocationsBetweenCopies, ARemovedLocationStaysRemoved)
{
    for (const Elsewhere& c : kWorkRemoved) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        StoreThreeAndRead("Work");
        c.change();
        Held("Travel").modemPortName = "ttyUSB1";
        SaveWritten();

        EXPECT_EQ(StoredNames(), QStringList({"Home", "Travel"}));
        EXPECT_EQ(Stored("Travel").Value("ModemSerialPortName").toString(), "ttyUSB1");
        EXPECT_EQ(StoredCurrent(), "Travel");
        EXPECT_EQ(MemoryNames(), QStringList({"Home", "Travel"}));
        EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Travel");
        EXPECT_EQ(told, QStringList({"Work removed"}));

        Preferences::mainTop = 77;
        SaveWritten();
        EXPECT_EQ(StoredNames(), QStringList({"Home", "Travel"}));
        EXPECT_EQ(StoredCurrent(), "Travel");
    }
}

// CurrentLocation holds the index of the location chosen, found in the file as it is when
// it is written; a choice of the location current already is a choice too.
TEST_F(LocationsBetweenCopies, TheCurrentLocationIsWrittenByIdentity)
{
    const struct {
        const char* what;
        std::function<void()> elsewhere;
        const char* chosen;  // none: this copy changes another setting
        const char* stored;
    } cases[] = {
        {"the editor removed Work, this copy switches to Travel",
         [] { EditFile([](QVariantList& l) { RemoveStored(l, "Work"); }); }, "Travel", "Travel"},
        {"another copy removed Home and added Cabin, this copy switches to Travel",
         [] {
             SaveInAnotherCopy([] {
                 RemoveHeld("Home", "Work");
                 Preferences::Locations.append(Named("Cabin"));
             });
         },
         "Travel", "Travel"},
        {"another copy switched to Work, this copy picks Home, current in it already",
         [] { SaveInAnotherCopy([] { Preferences::cl = InMemory("Work"); }); }, "Home", "Home"},
        {"another copy removed Home and switched to Travel, this copy chose nothing",
         [] {
             SaveInAnotherCopy([] { RemoveHeld("Home", "Travel"); });
         },
         nullptr, "Travel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        StoreThreeAndRead("Home");
        c.elsewhere();
        if (c.chosen) {
            Preferences::cl = InMemory(c.chosen);
            Preferences::CurrentLocationChosen();
        } else {
            Preferences::splitPosition = 123;
        }
        SaveWritten();
        EXPECT_EQ(StoredCurrent(), c.stored);
    }
}

// Two copies that each add a location both keep theirs, with what was set in it.
TEST_F(LocationsBetweenCopies, LocationsAddedByBothCopiesAreKept)
{
    StoreThreeAndRead();
    SaveInAnotherCopy([] {
        Preferences::Locations.append(Named("Cabin"));
        Preferences::Locations.last()->DialPrefix = "9";
    });
    Preferences::Locations.append(Named("Boat"));
    Preferences::Locations.last()->DialPrefix = "7";
    SaveWritten();

    EXPECT_EQ(StoredNames(), QStringList({"Home", "Work", "Travel", "Boat", "Cabin"}));
    EXPECT_EQ(Stored("Cabin").Value("DialPrefix").toString(), "9");
    EXPECT_EQ(Stored("Boat").Value("DialPrefix").toString(), "7");
    EXPECT_EQ(MemoryNames(), StoredNames());
    EXPECT_EQ(Held("Cabin").DialPrefix, "9");
    EXPECT_EQ(told, QStringList({"Home"}));
    EXPECT_EQ(StoredCurrent(), "Home");
}

// A file an older build wrote holds no identities. Two copies that read it each give its
// locations their own; the first save writes one copy's, and the other finds its locations
// by their names and takes those identities.
TEST_F(LocationsBetweenCopies, AFileWithoutIdentitiesGetsThemOnce)
{
    TestFiles::Write(DomainPath(),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>PrefVersion</key><integer>231</integer>"
                     "<key>CurrentLocation</key><integer>2</integer><key>Locations</key><array>"
                     "<dict><key>LocationName</key><string>Home</string></dict>"
                     "<dict><key>LocationName</key><string>Work</string></dict>"
                     "<dict><key>LocationName</key><string>Travel</string></dict>"
                     "</array></dict></plist>\n");
    Preferences::Load();
    SaveInAnotherCopy([] {
        RemoveHeld("Home", "Travel");
        Held("Work").IntlChangePrefix = "011";
    });
    Held("Travel").IntlChangePrefix = "8";
    SaveWritten();

    EXPECT_EQ(StoredNames(), QStringList({"Work", "Travel"}));
    EXPECT_EQ(Stored("Work").Value("InternationalPrefix").toString(), "011");
    EXPECT_EQ(Stored("Travel").Value("InternationalPrefix").toString(), "8");
    EXPECT_EQ(StoredCurrent(), "Travel");
    QSet<QString> identities;
    for (const QVariant& location : StoredLocations())
        identities << location.value<OrderedDict>().Value("LocationID").toString();
    EXPECT_EQ(identities.size(), 2);
    EXPECT_FALSE(identities.contains(QString()));
    ASSERT_EQ(MemoryNames(), StoredNames());
    EXPECT_EQ(Held("Work").identity, Stored("Work").Value("LocationID").toString());
    EXPECT_EQ(Held("Travel").identity, Stored("Travel").Value("LocationID").toString());

    // Later saves of both copies find each location by its identity, renamed too.
    SaveInAnotherCopy([] { Held("Work").LocationName = "Office"; });
    Held("Work").DialPrefix = "5";
    SaveWritten();
    EXPECT_EQ(StoredNames(), QStringList({"Office", "Travel"}));
    EXPECT_EQ(Stored("Office").Value("DialPrefix").toString(), "5");
}

// Values the program supplies as it reads a file (the defaults of keys the file lacks,
// numbers held in their ranges, identities) are no change of this copy: a run that changed
// nothing leaves the file as it was, and a change writes only itself.
TEST_F(LocationsBetweenCopies, WhatTheProgramSuppliedIsNotWritten)
{
    const QByteArray older = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>PrefVersion</key><integer>200</integer>"
                             "<key>CurrentLocation</key><integer>0</integer><key>Locations</key><array>"
                             "<dict><key>LocationName</key><string>Home</string>"
                             "<key>DTMFToneDuration</key><integer>5000</integer></dict>"
                             "</array></dict></plist>\n";
    TestFiles::Write(DomainPath(), older);
    Preferences::Load();
    EXPECT_EQ(Preferences::CurrentLocation().DTMFToneDuration, 255);
    SaveWritten();
    EXPECT_EQ(TestFiles::Read(DomainPath()), older);

    Preferences::mainTop = 77;
    SaveWritten();
    const PreferencesDomain stored;
    EXPECT_EQ(stored.Get("PBWindowTop").toInt(), 77);
    EXPECT_FALSE(stored.Has("UpdateCheckFailures"));
    EXPECT_FALSE(stored.Has("UpdateCheckRetryDate"));
    EXPECT_EQ(stored.Get("PrefVersion").toInt(), 231);
    EXPECT_EQ(Stored("Home").Value("DTMFToneDuration").toInt(), 5000);
    EXPECT_FALSE(Stored("Home").Has("ModemVolume"));
    EXPECT_EQ(Preferences::CurrentLocation().DTMFToneDuration, 255);
}

// Where the file lost, retyped or repeated a location's identity, or another copy renamed
// it or changed its rules, the user's location stays current: the file and the running copy
// name it after the save, and the next call dials by its rules, in this run and the next.
TEST_F(LocationsBetweenCopies, TheUsersLocationStaysWhateverItsIdentityBecame)
{
    const auto withoutIdentity = [](QVariant& location) {
        OrderedDict dictionary = location.value<OrderedDict>();
        dictionary.Remove("LocationID");
        location = QVariant::fromValue(dictionary);
    };
    const auto set = [](QVariant& location, const char* key, const QVariant& value) {
        OrderedDict dictionary = location.value<OrderedDict>();
        dictionary.Insert(key, value);
        location = QVariant::fromValue(dictionary);
    };
    const struct {
        const char* what;
        bool olderFile;  // the file as the build before identities wrote it
        std::function<void()> elsewhere;
        bool userPicksWork;
        QStringList names;
        const char* current;
        const char* dialled;
    } cases[] = {
        {"the editor drops Work's identity", false,
         [&] { EditFile([&](QVariantList& l) { withoutIdentity(l[1]); }); }, false,
         {"Home", "Work", "Travel"}, "Work", "2+442079460000"},
        {"the editor drops every identity, as an older build writing its list whole", false,
         [&] {
             EditFile([&](QVariantList& l) {
                 for (QVariant& location : l)
                     withoutIdentity(location);
             });
         },
         false, {"Home", "Work", "Travel"}, "Work", "2+442079460000"},
        {"the editor types Work's identity as a number", false,
         [&] { EditFile([&](QVariantList& l) { set(l[1], "LocationID", 7); }); }, false,
         {"Home", "Work", "Travel"}, "Work", "2+442079460000"},
        {"a file without identities, Work renamed Office in the editor", true,
         [&] { EditFile([&](QVariantList& l) { set(l[1], "LocationName", "Office"); }); }, false,
         {"Home", "Office", "Travel"}, "Office", "2+442079460000"},
        {"the editor pastes a copy of Work above it as Cabin; the user picks Work", false,
         [&] {
             EditFile([&](QVariantList& l) {
                 QVariant cabin = l[1];
                 set(cabin, "LocationName", "Cabin");
                 set(cabin, "DialPrefix", "7");
                 l.insert(1, cabin);
             });
         },
         true, {"Home", "Cabin", "Work", "Travel"}, "Work", "2+442079460000"},
        {"the editor pastes the copy Cabin above Work; the user chooses nothing", false,
         [&] {
             EditFile([&](QVariantList& l) {
                 QVariant cabin = l[1];
                 set(cabin, "LocationName", "Cabin");
                 set(cabin, "DialPrefix", "7");
                 l.insert(1, cabin);
             });
         },
         false, {"Home", "Cabin", "Work", "Travel"}, "Work", "2+442079460000"},
        {"another copy renames Work Office and dials 9 there", false,
         [] {
             SaveInAnotherCopy([] {
                 Held("Work").LocationName = "Office";
                 Held("Office").DialPrefix = "9";
             });
         },
         false, {"Home", "Office", "Travel"}, "Office", "9+442079460000"},
        {"the editor renames Work Office and dials 9 there", false,
         [&] {
             EditFile([&](QVariantList& l) {
                 set(l[1], "LocationName", "Office");
                 set(l[1], "DialPrefix", "9");
             });
         },
         false, {"Home", "Office", "Travel"}, "Office", "9+442079460000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        Preferences::Locations = {Named("Home"), Named("Work"), Named("Travel")};
        for (qsizetype i = 0; i < 3; ++i)
            Preferences::Locations.at(i)->DialPrefix = QString::number(i + 1);
        Preferences::cl = 1;
        SaveWritten();
        if (c.olderFile) {
            EditFile([&](QVariantList& l) {
                for (QVariant& location : l)
                    withoutIdentity(location);
            });
        }
        Preferences::Load();
        told.clear();
        c.elsewhere();
        if (c.userPicksWork) {
            Preferences::cl = InMemory("Work");
            Preferences::CurrentLocationChosen();
        }
        Preferences::mainTop = 77;  // the Phone Book window moved
        SaveWritten();

        EXPECT_EQ(StoredNames(), c.names);
        EXPECT_EQ(MemoryNames(), c.names);
        EXPECT_EQ(StoredCurrent(), c.current);
        EXPECT_EQ(Preferences::CurrentLocation().LocationName, c.current);
        EXPECT_EQ(Globals::DialStringOf("+44 20 7946 0000"), c.dialled);
        EXPECT_FALSE(told.join(",").contains("removed")) << told.join(",").toStdString();
        QSet<QString> identities;
        for (const QVariant& location : StoredLocations())
            identities << location.value<OrderedDict>().Value("LocationID").toString();
        EXPECT_EQ(identities.size(), c.names.size()) << "each location has an identity of its own";
        EXPECT_FALSE(identities.contains(QString()));
        EXPECT_EQ(Preferences::CurrentLocation().identity, Stored(c.current).Value("LocationID").toString());

        Preferences::Load();  // the next start
        EXPECT_EQ(Preferences::CurrentLocation().LocationName, c.current);
        EXPECT_EQ(Globals::DialStringOf("+44 20 7946 0000"), c.dialled);
    }
}

// An older build that writes its list whole between two runs of this one drops every
// identity; the next run loses none of that build's changes and stays on the location the
// file names.
TEST_F(LocationsBetweenCopies, AnOlderBuildBetweenTwoRunsLosesAndSwitchesNothing)
{
    StoreThreeAndRead("Work");
    EditFile([](QVariantList& l) {
        for (QVariant& location : l) {
            OrderedDict dictionary = location.value<OrderedDict>();
            dictionary.Remove("LocationID");
            if (dictionary.Value("LocationName") == "Travel")
                dictionary.Insert("DialPrefix", "5");
            location = QVariant::fromValue(dictionary);
        }
    });
    Preferences::Load();
    Held("Home").DialPrefix = "4";
    SaveWritten();

    EXPECT_EQ(StoredNames(), QStringList({"Home", "Work", "Travel"}));
    EXPECT_EQ(StoredCurrent(), "Work");
    EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Work");
    EXPECT_EQ(Stored("Travel").Value("DialPrefix").toString(), "5");
    EXPECT_EQ(Stored("Home").Value("DialPrefix").toString(), "4");
    EXPECT_TRUE(told.isEmpty());
}

// The current location removed elsewhere just after the user chose it is truly gone: the
// next remaining one is current in the file and in memory, and the program is told.
TEST_F(LocationsBetweenCopies, TheChosenLocationRemovedElsewhereIsTold)
{
    StoreThreeAndRead("Home");
    Preferences::cl = InMemory("Work");
    Preferences::CurrentLocationChosen();
    SaveInAnotherCopy([] { RemoveHeld("Work", "Home"); });
    SaveWritten();

    EXPECT_EQ(StoredCurrent(), "Travel");
    EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Travel");
    EXPECT_EQ(told, QStringList({"Work removed"}));
}

} // namespace
