/*
 * Exercises the sheet that deletes, duplicates and renames locations, through its buttons, keys
 * and in-place editor. The sheet works on tempLocations, deep copies made when it opens, and its
 * list rows must match them by position. Done moves those copies into Preferences, corrects the
 * current index for deleted rows and reloads the window; Cancel leaves Preferences alone and only
 * puts the picker back. The current location, which can differ from the edited one, can never be
 * deleted.
 */
#include "RecordingSheetHost.h"
#include "prefswindow/EditLocSheetWD.h"
#include "prefswindow/InPlaceEditList.h"
#include "prefswindow/PreferencesSheets.h"
#include "prefswindow/SheetPresentation.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four locations; "Work" (row 2) is current while the window edits "Cabin" (row 3).
class EditLocSheetTest : public ::testing::Test {
protected:
    // The locations member is built before this body runs, so row 0 already exists here. Its codes
    // and tone duration differ from a plain location's so that the tests can tell whether a copy
    // took everything along.
    EditLocSheetTest()
    {
        host.edited = 3;
        host.lastSelected = 3;
        Preferences::Locations.at(0)->LocalCodes = {"212", "646"};
        Preferences::Locations.at(0)->DTMFToneDuration = 90;
    }

    // The sheet is made the active window because key events and the in-place editor depend on
    // keyboard focus.
    EditLocSheetWD* Open()
    {
        auto* sheet = new EditLocSheetWD(host);
        sheet->show();
        QApplication::setActiveWindow(sheet);
        return sheet;
    }
    static InPlaceEditList* List(EditLocSheetWD* sheet)
    {
        return sheet->findChild<InPlaceEditList*>("locationsLST");
    }
    static QPushButton* Button(EditLocSheetWD* sheet, const char* name)
    {
        return sheet->findChild<QPushButton*>(QLatin1StringView(name));
    }
    static void Press(EditLocSheetWD* sheet, const char* name)
    {
        QTest::mouseClick(Button(sheet, name), Qt::LeftButton);
    }
    static QStringList Rows(EditLocSheetWD* sheet)
    {
        QStringList rows;
        for (int i = 0; i < List(sheet)->count(); ++i)
            rows << List(sheet)->item(i)->text();
        return rows;
    }
    // Reads the names from the working copies rather than from the list, so that comparing them
    // with Rows shows whether the two have drifted apart.
    static QStringList TempNames(EditLocSheetWD* sheet)
    {
        QStringList names;
        for (const LocationRef& location : std::as_const(sheet->tempLocations))
            names << location->LocationName;
        return names;
    }
    static void Select(EditLocSheetWD* sheet, int row) { List(sheet)->setCurrentRow(row); }
    // Types into the open in-place editor, replacing its selected text.
    static void TypeIntoEditor(EditLocSheetWD* sheet, const QString& text)
    {
        // Without an open editor the cast gives null. The ASSERT then leaves only this helper, and
        // the calling test carries on with a recorded failure.
        auto* editor = qobject_cast<QLineEdit*>(List(sheet)->Editor());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
    }

    LocationsScope locations{{"Home", "Beach", "Work", "Cabin"}, 2};
    RecordingSheetHost host;
};

} // namespace

TEST_F(EditLocSheetTest, OpensOnDeepCopiesWithTheCurrentRowSelected)
{
    EditLocSheetWD* sheet = Open();
    EXPECT_EQ(Rows(sheet), QStringList({"Home", "Beach", "Work", "Cabin"}));
    EXPECT_EQ(List(sheet)->currentRow(), 2) << "the current location, not the edited one";
    EXPECT_FALSE(Button(sheet, "deleteBTN")->isEnabled());
    EXPECT_TRUE(Button(sheet, "duplicateBTN")->isEnabled());
    EXPECT_TRUE(Button(sheet, "renameBTN")->isEnabled());
    ASSERT_EQ(sheet->tempLocations.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The names are equal, so the inequality has to come from the references: each row is a
        // separate object.
        EXPECT_NE(sheet->tempLocations.at(i), Preferences::Locations.at(i));
        EXPECT_EQ(sheet->tempLocations.at(i)->LocationName, Preferences::Locations.at(i)->LocationName);
    }
    EXPECT_EQ(sheet->tempLocations.at(0)->LocalCodes, QStringList({"212", "646"}));
}

TEST_F(EditLocSheetTest, ASingleLocationCanBeRenamedAndDuplicatedButNotDeleted)
{
    // Takes the place of the fixture's four locations for this test. The host still names row 3 as
    // edited, which no longer exists; the sheet goes by the current location and opens on row 0.
    LocationsScope single({"Only"});
    EditLocSheetWD* sheet = Open();
    EXPECT_EQ(List(sheet)->count(), 1);
    EXPECT_EQ(List(sheet)->currentRow(), 0);
    EXPECT_FALSE(Button(sheet, "deleteBTN")->isEnabled());
    EXPECT_TRUE(Button(sheet, "duplicateBTN")->isEnabled());
    EXPECT_TRUE(Button(sheet, "renameBTN")->isEnabled());
}

TEST_F(EditLocSheetTest, DeleteIsDisabledOnlyOnTheCurrentRowAndAClickBelowTheRowsPicksRowZero)
{
    EditLocSheetWD* sheet = Open();
    Select(sheet, 3);
    EXPECT_TRUE(Button(sheet, "deleteBTN")->isEnabled());
    Select(sheet, 2);
    EXPECT_FALSE(Button(sheet, "deleteBTN")->isEnabled());
    // Called directly because a disabled button would swallow a click; the action itself must
    // refuse the current row too.
    sheet->deleteBTN_Action();
    EXPECT_EQ(List(sheet)->count(), 4) << "the current location is never deleted";

    // This point lies below the fourth row. Row 0 is not the current location, so Delete is
    // enabled again.
    QTest::mouseClick(List(sheet)->viewport(), Qt::LeftButton, {}, QPoint(20, 98));
    EXPECT_EQ(List(sheet)->currentRow(), 0);
    EXPECT_EQ(List(sheet)->selectedItems().size(), 1);
    EXPECT_TRUE(Button(sheet, "deleteBTN")->isEnabled());
}

TEST_F(EditLocSheetTest, DuplicatesChainWithDeepCopiesAtTheEnd)
{
    EditLocSheetWD* sheet = Open();
    Select(sheet, 0);
    Press(sheet, "duplicateBTN");
    EXPECT_EQ(Rows(sheet).last(), "Home Copy");
    EXPECT_EQ(List(sheet)->currentRow(), 4);
    EXPECT_TRUE(Button(sheet, "deleteBTN")->isEnabled());
    auto* editor = qobject_cast<QLineEdit*>(List(sheet)->Editor());
    ASSERT_NE(editor, nullptr) << "the copy's name is open for editing";
    EXPECT_EQ(editor->selectedText(), "Home Copy");

    // Pressed while the first copy's name is still being edited. The copy, now row 4, is the
    // selected row, so it is the one duplicated, and its name gains a second " Copy".
    Press(sheet, "duplicateBTN");
    EXPECT_EQ(Rows(sheet), QStringList({"Home", "Beach", "Work", "Cabin", "Home Copy", "Home Copy Copy"}));
    EXPECT_EQ(TempNames(sheet), Rows(sheet));

    const Location& copy = *sheet->tempLocations.at(5);
    EXPECT_EQ(copy.LocalCodes, QStringList({"212", "646"}));
    EXPECT_EQ(copy.DTMFToneDuration, 90);
    // Appending to the second copy must leave both its source, row 4, and the original location at
    // two codes.
    sheet->tempLocations.at(5)->LocalCodes.append("917");
    EXPECT_EQ(sheet->tempLocations.at(4)->LocalCodes.size(), 2) << "each copy owns its codes";
    EXPECT_EQ(Preferences::Locations.at(0)->LocalCodes.size(), 2);

    // The copy lands on row 6 while the current location stays at row 2, so being current does not
    // pass to a duplicate.
    Select(sheet, 2);
    Press(sheet, "duplicateBTN");
    EXPECT_EQ(Rows(sheet).last(), "Work Copy");
    EXPECT_TRUE(Button(sheet, "deleteBTN")->isEnabled()) << "a duplicate of the current one is ordinary";
}

TEST_F(EditLocSheetTest, DeleteSelectsTheRowAboveOrTheNewFirstRow)
{
    EditLocSheetWD* sheet = Open();
    Select(sheet, 3);
    // Row 3 was the last one, so the selection moves up to row 2. Deleting row 0 leaves nothing
    // above it, and the new first row is selected instead.
    Press(sheet, "deleteBTN");
    EXPECT_EQ(Rows(sheet), QStringList({"Home", "Beach", "Work"}));
    EXPECT_EQ(List(sheet)->currentRow(), 2);
    Select(sheet, 0);
    Press(sheet, "deleteBTN");
    EXPECT_EQ(Rows(sheet), QStringList({"Beach", "Work"}));
    EXPECT_EQ(TempNames(sheet), Rows(sheet));
    EXPECT_EQ(List(sheet)->currentRow(), 0);
    // "Work" is the current location and has moved up to row 1; the selected "Beach" on row 0 can
    // therefore be deleted.
    EXPECT_TRUE(Button(sheet, "deleteBTN")->isEnabled());
}

TEST_F(EditLocSheetTest, DoneAfterDeletesAboveTheCurrentRowLowersTheCurrentIndex)
{
    Location* work = Preferences::Locations.at(2).get();
    // Marks the location by its content, because after Done the object at its place is a different
    // one.
    work->HangupDelay = 4;
    EditLocSheetWD* sheet = Open();
    const LocationRef beachCopy = sheet->tempLocations.at(1);
    Select(sheet, 0);
    Press(sheet, "deleteBTN");
    // With "Home" gone the rows are "Beach", "Work" and "Cabin", so row 2 is now "Cabin". Only the
    // first deletion was above "Work", which lowers the current index from 2 to 1.
    Select(sheet, 2);
    Press(sheet, "deleteBTN");
    Press(sheet, "doneBTN");

    EXPECT_EQ(LocationsScope::Names(), QStringList({"Beach", "Work"}));
    EXPECT_EQ(Preferences::cl, 1);
    EXPECT_EQ(Preferences::Locations.at(0), beachCopy) << "the working copies themselves go in place";
    EXPECT_NE(Preferences::Locations.at(1).get(), work);
    EXPECT_EQ(Preferences::Locations.at(1)->HangupDelay, 4);
    // The edited location is set before the refresh, so the reload already sees the new row; the
    // old one, 3, is past the end of the shortened list.
    EXPECT_EQ(host.calls, QStringList({"SetEditedLocation 1", "RefreshLocations"}));
    EXPECT_EQ(host.LastSelectedItem(), 1);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(EditLocSheetTest, DoneWithoutChangesKeepsTheListAndTurnsTheWindowToTheCurrentLocation)
{
    EditLocSheetWD* sheet = Open();
    QTest::keyClick(List(sheet), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible()) << "Return is Done";
    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Beach", "Work", "Cabin"}));
    EXPECT_EQ(Preferences::cl, 2);
    // The fixture started with row 3 as the edited one; Done moves it to the current row even when
    // nothing was changed.
    EXPECT_EQ(host.sl(), 2);
    EXPECT_EQ(host.Reloads(), 1);
}

TEST_F(EditLocSheetTest, RenamesAreKeptUnchangedAlsoWhileStillBeingTyped)
{
    EditLocSheetWD* sheet = Open();
    Select(sheet, 1);
    Press(sheet, "renameBTN");
    // The spaces at both ends must survive, as names are not trimmed.
    TypeIntoEditor(sheet, " Lake ");
    List(sheet)->EndEdit();
    EXPECT_EQ(TempNames(sheet).at(1), " Lake ");

    Select(sheet, 3);
    Press(sheet, "renameBTN");
    // Repeats the name of row 0 on purpose: duplicate names are accepted. EndEdit is not called,
    // so Done itself has to commit the open editor.
    TypeIntoEditor(sheet, "Home");
    // Done pressed while the editor still has the keyboard focus, as where push buttons
    // take no focus on a click.
    Button(sheet, "doneBTN")->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", " Lake ", "Work", "Home"}));
    EXPECT_EQ(host.Reloads(), 1);
}

TEST_F(EditLocSheetTest, CancelChangesNothing)
{
    // Holds the references themselves, so the later comparison also notices a location replaced by
    // an equal copy.
    const QList<LocationRef> before = Preferences::Locations;
    for (const char* how : {"cancelBTN", "Escape"}) {
        SCOPED_TRACE(how);
        // Both rounds share one host, and the calls of the first would otherwise be counted in the
        // second.
        host.calls.clear();
        EditLocSheetWD* sheet = Open();
        Select(sheet, 1);
        Press(sheet, "renameBTN");
        TypeIntoEditor(sheet, "Renamed");
        List(sheet)->EndEdit();
        Press(sheet, "duplicateBTN");
        Select(sheet, 0);
        Press(sheet, "deleteBTN");
        if (QByteArray(how) == "Escape")
            QTest::keyClick(List(sheet), Qt::Key_Escape);
        else
            Press(sheet, how);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(Preferences::Locations, before);
        EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Beach", "Work", "Cabin"}));
        EXPECT_EQ(Preferences::cl, 2);
        // Row 3 is the fixture's lastSelected: Cancel returns the picker there and asks for no
        // reload.
        EXPECT_EQ(host.calls, QStringList({"SelectPickerRow 3"}));
    }
}

TEST_F(EditLocSheetTest, TheInstalledEntryWaitsForTheSheet)
{
    const PreferencesSheets saved = PreferencesSheets::Current();
    PreferencesSheets::Install();
    // The entry returns only after the sheet is finished, so the test cannot act on it from
    // outside. This function runs in place of the modal loop, deletes "Beach" and presses Done.
    SheetPresentation::InstallModalLoop([](QDialog& sheet) {
        sheet.show();
        auto* list = sheet.findChild<QListWidget*>("locationsLST");
        list->setCurrentRow(1);
        sheet.findChild<QPushButton*>("deleteBTN")->click();
        sheet.findChild<QPushButton*>("doneBTN")->click();
    });
    PreferencesSheets::Current().ShowEditLocSheet(host);
    // An empty function takes the test's loop out again, so that it does not drive sheets opened
    // by later tests.
    SheetPresentation::InstallModalLoop({});
    PreferencesSheets::Current() = saved;
    EXPECT_EQ(LocationsScope::Names(), QStringList({"Home", "Work", "Cabin"}));
    // "Beach" was above the current "Work", so the index drops from 2 to 1.
    EXPECT_EQ(Preferences::cl, 1);
    EXPECT_EQ(host.Reloads(), 1);
}
