#include "app/StartupFixture.h"
#include "phonebook/MyLocCocoaMenuItemMBS.h"
#include "platform/files/PropertyList.h"
#include "settings/SettingsState.h"

#include <QMenu>

namespace {

// A running program on three locations, "Home" current, with a Location submenu built as
// the status menu builds it: one item per location, the current one checked.
class LocationItem : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        StoreSettings({"Home", "Office", "Travel"}, 0);
        MakeApp().Open();
        SubsystemServices::Current().RefreshLocationsMenu = [this] {
            services.calls << "RefreshLocationsMenu";
            BuildSubmenu();
        };
        SubsystemServices::Current().RefreshLocationsTBMenu = [this] {
            services.calls << "RefreshLocationsTBMenu";
        };
        BuildSubmenu();
        services.calls.clear();
    }

    void BuildSubmenu()
    {
        submenu.clear();
        for (qint32 i = 0; i < Preferences::Locations.size(); ++i) {
            auto* item = new MyLocCocoaMenuItemMBS(Preferences::Locations.at(i)->LocationName, i, &submenu);
            item->setChecked(i == Preferences::cl);
            submenu.addAction(item);
        }
    }

    MyLocCocoaMenuItemMBS* Item(int index) { return static_cast<MyLocCocoaMenuItemMBS*>(submenu.actions().at(index)); }

    QStringList Checked() const
    {
        QStringList names;
        for (QAction* item : submenu.actions()) {
            if (item->isChecked())
                names << item->text();
        }
        return names;
    }

    QMenu submenu;
};

} // namespace

TEST_F(LocationItem, ChoosingAnotherLocationMakesItCurrentEverywhere)
{
    for (bool windowOpen : {true, false}) {
        SCOPED_TRACE(windowOpen);
        Preferences::mainWDOpen = windowOpen;
        const qint32 target = windowOpen ? 2 : 1;
        services.calls.clear();

        Item(target)->trigger();

        EXPECT_EQ(Preferences::cl, target);
        EXPECT_EQ(Checked(), QStringList{Preferences::Locations.at(target)->LocationName});
        QStringList expected = {"RefreshABmenu", "RefreshLocationsMenu"};
        if (windowOpen)
            expected << "RefreshLocationsTBMenu";
        EXPECT_EQ(services.calls, expected);
        // The File menu's Location submenu follows too.
        EXPECT_TRUE(LocationMenuTexts().contains(Preferences::Locations.at(target)->LocationName + " *"));
    }
}

TEST_F(LocationItem, ItemsThatNameNoOtherLocationDoNothing)
{
    Preferences::mainWDOpen = true;
    Preferences::Locations.at(0)->LogEvents = true;
    struct Case {
        const char* what;
        qint32 tag;
        bool checked;
    };
    const Case cases[] = {
        {"the checked item of the current location", 0, true},
        {"the Location item that opens the submenu", -1, false},
        {"an index the location list no longer has", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyLocCocoaMenuItemMBS item("x", c.tag);
        item.setChecked(c.checked);

        item.trigger();

        EXPECT_EQ(item.isChecked(), c.checked) << "choosing leaves the mark where it was";
        EXPECT_EQ(Preferences::cl, 0);
        EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
        EXPECT_FALSE(LogModule::LogGet().contains("Switched location"));
    }
}

TEST_F(LocationItem, SwitchIsLoggedWhenTheLocationLeftLogsEvents)
{
    Preferences::Locations.at(0)->LogEvents = true;
    Item(1)->trigger();
    EXPECT_TRUE(LogModule::LogGet().contains("Switched location from Home to Office"));
}

// Another copy made Travel current in the settings file meanwhile; choosing Home, current in
// this copy already, is the user's choice all the same and is written.
TEST_F(LocationItem, ChoosingTheCurrentLocationAgainIsWritten)
{
    const auto stored = PropertyList::ReadFile(PreferencesDomain::FilePath());
    ASSERT_TRUE(stored);
    OrderedDict domain = stored->value<OrderedDict>();
    domain.Insert("CurrentLocation", 2);
    ASSERT_TRUE(PropertyList::WriteFile(PreferencesDomain::FilePath(), QVariant::fromValue(domain)));

    Item(0)->trigger();
    SaveWritten();

    EXPECT_EQ(PreferencesDomain().Get("CurrentLocation").toInt(), 0);
    EXPECT_EQ(Preferences::cl, 0);
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
}

// An item made before the list changed: its location is found by its identity wherever it
// stands now, and a location that is gone is told, the current one left as it is.
TEST_F(LocationItem, AnItemFindsItsLocationByIdentity)
{
    MyLocCocoaMenuItemMBS office("Office", 1);
    office.identity = Preferences::Locations.at(1)->identity;
    ASSERT_FALSE(office.identity.isEmpty());
    MyLocCocoaMenuItemMBS gone("Garage", 2);
    gone.identity = QStringLiteral("no such location");
    auto attic = std::make_shared<Location>();
    attic->LocationName = "Attic";
    Preferences::Locations.prepend(attic);
    Preferences::cl = 1;

    gone.trigger();
    EXPECT_EQ(Preferences::cl, 1);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The location “Garage” no longer exists.");

    office.trigger();
    EXPECT_EQ(Preferences::cl, 2);
    EXPECT_EQ(Preferences::CurrentLocation().LocationName, "Office");
}

