/*
 * Walks one list of locations through four sheets, saves it and compares the stored dictionaries
 * before and after. Rows matter, since later steps work on what the earlier ones left: Cabin is
 * added as row 2, gets its timing and prefix, is renamed to Lake and duplicated, and deleting row
 * 1 then moves both up by one. A final load shows that the file alone rebuilds the list.
 */
#include "RecordingSheetHost.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PreferencesDomain.h"
#include "prefswindow/AdditionalPrefixesWD.h"
#include "prefswindow/EditLocSheetWD.h"
#include "prefswindow/InPlaceEditList.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "prefswindow/NewLocSheetWD.h"
#include "prefswindow/UpDownArrows.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Reads the settings through a new PreferencesDomain and keeps the stored order, so an index here
// is a row of the list. An element that is not an OrderedDict would come back as an empty one and
// still count.
QList<OrderedDict> StoredLocations()
{
    QList<OrderedDict> stored;
    for (const QVariant& element : PreferencesDomain().Get(QStringLiteral("Locations")).toList())
        stored << element.value<OrderedDict>();
    return stored;
}

template <typename T>
T* Child(QWidget* sheet, const char* name)
{
    T* child = sheet->findChild<T*>(QLatin1StringView(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace

// The sheets together, as a user goes through them, and then what the settings file holds.
TEST(PreferencesSheetsRoundTrip, TheSettingsFileHoldsExactlyTheEditedList)
{
    QFile::remove(PreferencesDomain::FilePath());
    LocationsScope locations{{"Home", "Work"}};
    // Home gets values of its own so that finding it unchanged at the end covers more than
    // defaults.
    Preferences::Locations.at(0)->LocalCodes = {"212"};
    Preferences::Locations.at(0)->DialPrefix = "*70,";
    Preferences::Locations.at(1)->modemPort = 2;
    Preferences::Save();
    const QList<OrderedDict> before = StoredLocations();
    ASSERT_EQ(before.size(), 2);

    RecordingSheetHost host;
    host.window->show();

    auto* newLoc = new NewLocSheetWD(host);
    newLoc->show();
    QTest::keyClicks(Child<QLineEdit>(newLoc, "EditField1"), "Cabin");
    QTest::mouseClick(Child<QPushButton>(newLoc, "PushButton1"), Qt::LeftButton);
    ASSERT_EQ(host.sl(), 2);

    ModemAdvancedWD* timing = ModemAdvancedWD::Instance(host);
    timing->show();
    auto* toneArrows = Child<UpDownArrows>(timing, "LittleArrows1");
    QTest::mouseClick(toneArrows->UpButton(), Qt::LeftButton);
    QTest::mouseClick(toneArrows->UpButton(), Qt::LeftButton);
    // The tone arrows need serial row 0 and the flash arrows row 2, so the sheet is closed and
    // opened again to take up the new row. The two clicks above turn 150 into 152, and one flash
    // step down turns 700 into 690.
    host.serialRow = 2;
    timing->close();
    timing = ModemAdvancedWD::Instance(host);
    timing->show();
    QTest::mouseClick(Child<UpDownArrows>(timing, "LittleArrows4")->DownButton(), Qt::LeftButton);
    timing->close();

    AdditionalPrefixesWD* prefixes = AdditionalPrefixesWD::Instance(host);
    prefixes->show();
    QTest::keyClicks(Child<QLineEdit>(prefixes, "DialNationalPrefixEDT"), "9,");
    prefixes->close();

    auto* edit = new EditLocSheetWD(host);
    edit->show();
    auto* list = Child<InPlaceEditList>(edit, "locationsLST");
    list->setCurrentRow(2);
    QTest::mouseClick(Child<QPushButton>(edit, "renameBTN"), Qt::LeftButton);
    QTest::keyClicks(list->Editor(), "Lake");
    list->EndEdit();
    QTest::mouseClick(Child<QPushButton>(edit, "duplicateBTN"), Qt::LeftButton);
    list->EndEdit();
    // Row 1 is Work. Without it Lake moves from row 2 to 1 and its copy from 3 to 2.
    list->setCurrentRow(1);
    QTest::mouseClick(Child<QPushButton>(edit, "deleteBTN"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(edit, "doneBTN"), Qt::LeftButton);

    Preferences::Save();
    const QList<OrderedDict> after = StoredLocations();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(0), before.at(0)) << "the untouched location is stored as it was";
    EXPECT_EQ(after.at(1).Value("LocationName").toString(), "Lake");
    EXPECT_EQ(after.at(2).Value("LocationName").toString(), "Lake Copy");
    EXPECT_EQ(after.at(1).Value("DTMFToneDuration").toInt(), 152);
    EXPECT_EQ(after.at(1).Value("FlashDuration").toInt(), 690);
    EXPECT_EQ(after.at(1).Value("DialNationalPrefix").toString(), "9,");
    // The name and the ID are the two values meant to differ. Once they are overwritten in this
    // local copy, one comparison covers all the others.
    OrderedDict copy = after.at(2);
    EXPECT_NE(copy.Value("LocationID"), after.at(1).Value("LocationID"))
        << "the duplicate is a location of its own";
    copy.Insert("LocationName", "Lake");
    copy.Insert("LocationID", after.at(1).Value("LocationID"));
    EXPECT_EQ(copy, after.at(1)) << "the duplicate holds every other value of its original";
    EXPECT_EQ(PreferencesDomain().Get("CurrentLocation").toInt(), 0);

    // Empties the list in memory so that the names checked next can come from the file alone.
    Preferences::Locations.clear();
    Preferences::Load();
    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Lake", "Lake Copy"}));
    EXPECT_EQ(Preferences::Locations.at(1)->DTMFToneDuration, 152);
    QFile::remove(PreferencesDomain::FilePath());
}
