/*
 * Drives the sheet of eight dialling prefixes and postfixes through its real line edits and checks
 * what reaches the edited location. Each keystroke is stored in Preferences at once, while the
 * host hears of it only when the sheet closes, as one RefreshSample call. The fixture edits a row
 * other than the current one, so a value written to the wrong location shows up. One sheet exists
 * at a time, and a closed one goes away only when its deferred deletion is delivered.
 */
#include "RecordingSheetHost.h"
#include "prefswindow/AdditionalPrefixesWD.h"
#include "prefswindow/PreferencesSheets.h"
#include "support/CountingSystemBeep.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Ties a line edit's object name to the Location member it must load and store, so one loop can
// cover all the fields.
struct PrefixField {
    const char* name;
    QString Location::*setting;
};

const PrefixField Fields[] = {
    {"DialPrefixEDT", &Location::DialPrefix},
    {"DialPostfixEDT", &Location::DialPostfix},
    {"DialLocalPrefixEDT", &Location::DialLocalPrefix},
    {"DialLocalPostfixEDT", &Location::DialLocalPostfix},
    {"DialNationalPrefixEDT", &Location::DialNationalPrefix},
    {"DialNationalPostfixEDT", &Location::DialNationalPostfix},
    {"DialInterPrefixEDT", &Location::DialInterPrefix},
    {"DialInterPostfixEDT", &Location::DialInterPostfix},
};

// The window edits "Away" (row 1) while "Home" (row 0) is current.
class AdditionalPrefixesTest : public ::testing::Test {
protected:
    // Row 0 stays the current location; with both on one row, a sheet that wrote to the current
    // location would pass unnoticed.
    AdditionalPrefixesTest() { host.edited = 1; }

    AdditionalPrefixesWD* Open()
    {
        // Instance gives back the sheet that is already open, if there is one, so Open can also be
        // used to reach it again.
        AdditionalPrefixesWD* sheet = AdditionalPrefixesWD::Instance(host);
        sheet->show();
        return sheet;
    }
    static QLineEdit* Field(AdditionalPrefixesWD* sheet, const char* name)
    {
        return sheet->findChild<QLineEdit*>(QLatin1StringView(name));
    }
    Location& Edited() { return *Preferences::Locations.at(1); }
    Location& Current() { return *Preferences::Locations.at(0); }

    LocationsScope locations{{"Home", "Away"}};
    RecordingSheetHost host;
};

} // namespace

TEST_F(AdditionalPrefixesTest, EachFieldLoadsAndStoresItsOwnSettingOfTheEditedLocation)
{
    // Set before the sheet opens, since this checks loading: DialPrefixEDT, for example, must show
    // "1#DialPr".
    for (const PrefixField& field : Fields)
        Edited().*field.setting = QStringLiteral("1#") + QLatin1StringView(field.name).left(6);
    AdditionalPrefixesWD* sheet = Open();
    for (const PrefixField& field : Fields) {
        SCOPED_TRACE(field.name);
        QLineEdit* edit = Field(sheet, field.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), Edited().*field.setting);
        edit->clear();
        QTest::keyClicks(edit, "*7");
        EXPECT_EQ(Edited().*field.setting, "*7");
        EXPECT_EQ(Current().*field.setting, QString());
    }
    EXPECT_TRUE(host.calls.isEmpty()) << "the sample waits until the sheet closes";
}

TEST_F(AdditionalPrefixesTest, TypedKeysAreStoredOneByOneAndRefusedKeysBeep)
{
    ScopedCountingSystemBeep beep;
    AdditionalPrefixesWD* sheet = Open();
    QLineEdit* field = Field(sheet, "DialPrefixEDT");
    QTest::keyClicks(field, "9");
    EXPECT_EQ(Edited().DialPrefix, "9");
    QTest::keyClicks(field, ",");
    EXPECT_EQ(Edited().DialPrefix, "9,");
    QTest::keyClicks(field, "a");
    EXPECT_EQ(Edited().DialPrefix, "9,a") << "a lower-case letter stays lower-case";
    // Five characters, the space included, and all refused: five beeps, with the stored text left
    // at "9,a". The deletions further down must not add to that count.
    QTest::keyClicks(field, "E+- (");
    EXPECT_EQ(beep.Count(), 5);
    EXPECT_EQ(Edited().DialPrefix, "9,a");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(Edited().DialPrefix, "9,");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(Edited().DialPrefix, QString());
    EXPECT_EQ(beep.Count(), 5);
}

TEST_F(AdditionalPrefixesTest, PastedTextIsStoredUnfiltered)
{
    AdditionalPrefixesWD* sheet = Open();
    QLineEdit* field = Field(sheet, "DialInterPostfixEDT");
    // The plus sign, the spaces and the opening parenthesis would be refused as typed keys, but a
    // paste skips that check.
    QApplication::clipboard()->setText(QStringLiteral("+1 (800) x"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edited().DialInterPostfix, "+1 (800) x");
}

TEST_F(AdditionalPrefixesTest, CloseAndEscapeRefreshTheSampleOnceAndReopeningShowsTheTypedStrings)
{
    AdditionalPrefixesWD* sheet = Open();
    EXPECT_EQ(AdditionalPrefixesWD::Instance(host), sheet) << "one sheet at a time";
    QTest::keyClicks(Field(sheet, "DialLocalPostfixEDT"), "&#");
    QPointer<AdditionalPrefixesWD> closed = sheet;
    QTest::mouseClick(sheet->findChild<QPushButton*>("closeBTN"), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList({"RefreshSample"}));
    // A deferred deletion waits for the event loop, which a test does not run, so it is delivered
    // by hand. The next Open then builds a new sheet that has to load its texts from the location.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    sheet = Open();
    closed = sheet;
    QTest::keyClick(Field(sheet, "DialLocalPostfixEDT"), Qt::Key_Escape);
    EXPECT_EQ(host.calls, QStringList({"RefreshSample", "RefreshSample"})) << "Escape is Close";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    sheet = Open();
    EXPECT_EQ(Field(sheet, "DialLocalPostfixEDT")->text(), "&#");
    EXPECT_EQ(Field(sheet, "DialPrefixEDT")->text(), QString());
}

TEST_F(AdditionalPrefixesTest, AWindowThatWentFirstIsNeitherRefreshedNorBroughtBack)
{
    QPointer<AdditionalPrefixesWD> sheet = Open();
    QTest::keyClicks(Field(sheet, "DialPrefixEDT"), "8");
    // The sheet is a child of this window and is destroyed with it, without passing through Close.
    // The typed "8" survives because it was stored on the keystroke.
    host.window.reset();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(Edited().DialPrefix, "8");
}

TEST_F(AdditionalPrefixesTest, TheInstalledEntryShowsTheSheetAttachedAndReturnsAtOnce)
{
    // The entries are shared by the whole process, so they are copied here and put back at the
    // end.
    const PreferencesSheets saved = PreferencesSheets::Current();
    PreferencesSheets::Install();
    host.window->show();
    PreferencesSheets::Current().ShowAdditionalPrefixes(host);
    // The sheet is already open, so this returns the one the entry made rather than a second.
    AdditionalPrefixesWD* sheet = AdditionalPrefixesWD::Instance(host);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), host.window.get());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    PreferencesSheets::Current() = saved;
}
