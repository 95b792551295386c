/*
 * Checks the sheet that adds a location, through its two buttons, its keys and its shared menu
 * bar. Accepting appends a Location with default values under the typed name, then has the host
 * edit the new row, refresh its list and enable a button; cancelling changes no location and just
 * selects the edited row in the picker again. The host records these calls in order, so tests that
 * compare them over several sheets clear the record before each. The last two tests enter through
 * PreferencesSheets and expect the sheet to be finished when the call returns.
 */
#include "RecordingSheetHost.h"
#include "prefswindow/NewLocSheetWD.h"
#include "prefswindow/PreferencesSheets.h"
#include "prefswindow/SheetPresentation.h"
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window edits "Away" (row 1) while "Home" (row 0) is current.
class NewLocSheetTest : public ::testing::Test {
protected:
    NewLocSheetTest()
    {
        host.edited = 1;
        host.lastSelected = 1;
    }

    NewLocSheetWD* Open()
    {
        auto* sheet = new NewLocSheetWD(host);
        sheet->show();
        QApplication::setActiveWindow(sheet);
        return sheet;
    }
    static QLineEdit* Field(NewLocSheetWD* sheet) { return sheet->findChild<QLineEdit*>("EditField1"); }
    static QPushButton* Button(NewLocSheetWD* sheet, const char* name)
    {
        return sheet->findChild<QPushButton*>(QLatin1StringView(name));
    }

    LocationsScope locations{{"Home", "Away"}};
    RecordingSheetHost host;
};

} // namespace

TEST_F(NewLocSheetTest, OpensWithUntitledSelected)
{
    NewLocSheetWD* sheet = Open();
    EXPECT_EQ(Field(sheet)->text(), "Untitled");
    // With the whole word selected, typing replaces it. Later tests rely on this when they type
    // "Lake" and expect no "Untitled" in front.
    EXPECT_EQ(Field(sheet)->selectedText(), "Untitled");
    EXPECT_EQ(sheet->windowTitle(), "New location");
}

TEST_F(NewLocSheetTest, TheSharedMenuBarStandsAboveTheControlsAndItsCommandsReachTheSheet)
{
    NewLocSheetWD* sheet = Open();
    auto* bar = sheet->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(sheet->size(), QSize(310, 113 + bar->sizeHint().height()));
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize()) << "not resizable";
    // The controls lie in a content widget below the bar, so their own positions carry no offset
    // for its height, while the sheet is taller by that height.
    QWidget* content = Field(sheet)->parentWidget();
    EXPECT_EQ(content->geometry(), QRect(0, bar->sizeHint().height(), 310, 113));
    EXPECT_EQ(Field(sheet)->geometry(), QRect(20, 38, 270, 22));
    EXPECT_EQ(Button(sheet, "PushButton1")->geometry(), QRect(210, 76, 80, 24));
    EXPECT_EQ(Button(sheet, "PushButton2")->geometry(), QRect(118, 76, 80, 24));

    Menu::Shared().SetTargetLookup(FocusedMenuTargets::Find);
    // The lookup finds a command's target through the keyboard focus, so the sheet has to be
    // active and the field focused before Cut is triggered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    Field(sheet)->setFocus();
    Field(sheet)->selectAll();
    QAction* cut = nullptr;
    for (QAction* title : bar->actions()) {
        if (title->text() == "Edit")
            for (QAction* item : title->menu()->actions())
                if (item->text() == "Cut")
                    cut = item;
    }
    ASSERT_NE(cut, nullptr);
    cut->trigger();
    Menu::Shared().SetTargetLookup({});
    EXPECT_EQ(Field(sheet)->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "Untitled");
    QTest::keyClick(Field(sheet), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet still cancels on Escape";
}

TEST_F(NewLocSheetTest, OkTwiceAppendsTwoDefaultLocationsAndTurnsTheWindowToEach)
{
    // Differs from the default of 150, so copying the edited location into the new one would show.
    Preferences::Locations.at(1)->DTMFToneDuration = 60;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.calls.clear();
        NewLocSheetWD* sheet = Open();
        QTest::mouseClick(Button(sheet, "PushButton1"), Qt::LeftButton);
        // The list starts with rows 0 and 1, so the two rounds add rows 2 and 3.
        const qint32 added = 2 + round;
        // Comparing whole lists checks the order too: the host is turned to the new row before it
        // refreshes.
        EXPECT_EQ(host.calls, QStringList({QStringLiteral("SetEditedLocation %1").arg(added),
                                           "RefreshLocations", "EnableSetLocBTN"}));
        EXPECT_EQ(host.Reloads(), 1);
        EXPECT_EQ(host.sl(), added);
        EXPECT_EQ(host.LastSelectedItem(), added);
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Away", "Untitled", "Untitled"}));
    EXPECT_EQ(Preferences::cl, 0);
    EXPECT_NE(Preferences::Locations.at(2), Preferences::Locations.at(3));
    EXPECT_EQ(Preferences::Locations.at(2)->DTMFToneDuration, 150)
        << "a new location has the defaults, not the edited location's values";
}

TEST_F(NewLocSheetTest, TheNameIsTakenAsTypedEvenEmpty)
{
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"Office ", "Office "}, {"", ""}, {"Home", "Home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NewLocSheetWD* sheet = Open();
        QLineEdit* field = Field(sheet);
        // Removes the selected word. The empty case depends on this, since typing "" sends no key
        // and would leave "Untitled".
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible()) << "Return is OK";
        EXPECT_EQ(Preferences::Locations.last()->LocationName, QString(c.name));
    }
    // Two locations at the start and one from each of the three cases; the second "Home" is added,
    // not merged.
    EXPECT_EQ(Preferences::Locations.size(), 5);
}

TEST_F(NewLocSheetTest, CancelAddsNothingAndReturnsThePickerToTheEditedLocation)
{
    const QList<LocationRef> before = Preferences::Locations;
    const struct {
        const char* how;
        std::function<void(NewLocSheetWD*)> cancel;
    } ways[] = {
        {"Cancel", [](NewLocSheetWD* s) { QTest::mouseClick(Button(s, "PushButton2"), Qt::LeftButton); }},
        {"Escape", [](NewLocSheetWD* s) { QTest::keyClick(Field(s), Qt::Key_Escape); }},
        {"Command-period",
         [](NewLocSheetWD* s) { QTest::keyClick(Field(s), Qt::Key_Period, Qt::ControlModifier); }},
        {"close box", [](NewLocSheetWD* s) { s->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        host.calls.clear();
        NewLocSheetWD* sheet = Open();
        QTest::keyClicks(Field(sheet), "Typed");
        way.cancel(sheet);
        EXPECT_FALSE(sheet->isVisible());
        // A single entry shows that cancelling runs once, also when the close box is used, and row
        // 1 is the row being edited.
        EXPECT_EQ(host.calls, QStringList({"SelectPickerRow 1"}));
        EXPECT_EQ(Preferences::Locations, before);
        EXPECT_EQ(Preferences::cl, 0);
    }
}

TEST_F(NewLocSheetTest, TheInstalledEntryWaitsForTheSheetAndReleasesIt)
{
    const PreferencesSheets saved = PreferencesSheets::Current();
    PreferencesSheets::Install();
    QPointer<QDialog> shown;
    // Takes the place of the blocking loop, so the typing and the click on OK happen inside
    // ShowNewLocSheet, before it returns.
    SheetPresentation::InstallModalLoop([&](QDialog& sheet) {
        shown = &sheet;
        EXPECT_EQ(sheet.parentWidget(), host.window.get());
        EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
        sheet.show();
        QTest::keyClicks(sheet.findChild<QLineEdit*>("EditField1"), "Lake");
        sheet.findChild<QPushButton*>("PushButton1")->click();
    });
    PreferencesSheets::Current().ShowNewLocSheet(host);
    // The function captures locals of this test by reference, so it is cleared before they go out
    // of scope.
    SheetPresentation::InstallModalLoop({});
    PreferencesSheets::Current() = saved;

    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Away", "Lake"}));
    EXPECT_EQ(host.Reloads(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the sheet ends when it closes";
}

TEST_F(NewLocSheetTest, ShownModallyWithinTheCallReturnsOnlyOnceTheSheetHasClosed)
{
    const PreferencesSheets saved = PreferencesSheets::Current();
    PreferencesSheets::Install();
    host.window->show();
    bool sheetWasUp = false;
    // Must exist before the call below, because that call blocks until the sheet closes. Its
    // function runs while the sheet is up and presses Cancel; with nothing to close the sheet, the
    // call would not return.
    ModalDriver driver([&](QWidget* modal) {
        sheetWasUp = modal->objectName() == "NewLocSheetWD" && modal->parentWidget() == host.window.get();
        modal->findChild<QPushButton*>("PushButton2")->click();
    });
    PreferencesSheets::Current().ShowNewLocSheet(host);
    PreferencesSheets::Current() = saved;
    EXPECT_TRUE(driver.acted());
    EXPECT_TRUE(sheetWasUp);
    EXPECT_EQ(host.calls, QStringList({"SelectPickerRow 1"}));
    EXPECT_EQ(Preferences::Locations.size(), 2);
}
