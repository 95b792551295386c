/*
 * Drives the modem timing sheet with simulated clicks and keys, then checks what its labels,
 * slider and test field show and what has been written into the Location being edited. Tests put
 * values into that Location and into the recording host, open the sheet, act on controls found by
 * object name, and read the Location back. Row 1 is edited while row 0 stays current, so a write
 * into the wrong one is noticed. Sound, beep and volume fakes are put in place before the action
 * they observe.
 */
#include "RecordingSheetHost.h"
#include "dialing/CallVolume.h"
#include "dialing/DTMFplayer.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "prefswindow/PreferencesSheets.h"
#include "prefswindow/UpDownArrows.h"
#include "support/CountingSystemBeep.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSystemVolume.h"
#include "support/QtPrinters.h"
#include "support/StoredLocations.h"
#include "toolkit/FocusFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sheet edits location 1 ("Away"), which is not the current one.
class ModemAdvancedTest : public ::testing::Test {
protected:
    ModemAdvancedTest() { host.edited = 1; }

    // Gives back the sheet that is already open if there is one, because Instance keeps a single
    // sheet. A test that wants freshly read values has to close or delete the old sheet before
    // calling this again.
    ModemAdvancedWD* Open()
    {
        ModemAdvancedWD* sheet = ModemAdvancedWD::Instance(host);
        sheet->show();
        return sheet;
    }
    Location& Edited() { return *Preferences::Locations.at(1); }
    Location& Current() { return *Preferences::Locations.at(0); }

    // Finds a child by type and object name. EXPECT_NE logs a wrong name but does not stop the
    // test, so a caller that uses the null result would crash right after the message; ASSERT_NE
    // cannot be used here because it needs a function returning void.
    template <typename T = QWidget>
    static T* Control(ModemAdvancedWD* sheet, const char* name)
    {
        T* control = sheet->findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QString Shown(ModemAdvancedWD* sheet, const char* name)
    {
        return Control<QLabel>(sheet, name)->text();
    }
    // Presses one of the two buttons inside the arrows control. Qt drops mouse events for a
    // disabled widget, so the arrows must be enabled or the click changes nothing.
    static void Click(ModemAdvancedWD* sheet, const char* arrows, bool up)
    {
        auto* control = Control<UpDownArrows>(sheet, arrows);
        QTest::mouseClick(up ? control->UpButton() : control->DownButton(), Qt::LeftButton);
    }

    LocationsScope locations{{"Home", "Away"}};
    RecordingSheetHost host;
};

// Enabled in the cases with serial row 0, and disabled with serial row 2.
const char* const ToneControls[] = {"StaticText16", "ToneDurationTXT", "StaticText17",
                                    "PauseDurationTXT", "StaticText19", "TestFieldEDT",
                                    "TestToneBTN", "LittleArrows1", "LittleArrows2"};
// These need serial row 2 with the mobile box unticked, while the flash group below needs row 2
// and ignores the box.
const char* const HangupControls[] = {"StaticText23", "hangupSLD"};
const char* const FlashControls[] = {"StaticText28", "FlashDurationTXT", "LittleArrows4",
                                     "StaticText30"};
const char* const ScaleControls[] = {"Line1", "Line20", "StaticText1", "StaticText5"};

} // namespace

TEST_F(ModemAdvancedTest, OpeningShowsTheEditedLocationsValues)
{
    // None of the four values is a default (150, 150, 10 and 700), so a sheet that ignored the
    // Location would fail.
    Edited().DTMFToneDuration = 90;
    Edited().DTMFPauseDuration = 60;
    Edited().HangupDelay = 4;
    Edited().FlashDuration = 1200;
    ModemAdvancedWD* sheet = Open();
    EXPECT_EQ(Shown(sheet, "ToneDurationTXT"), "90");
    EXPECT_EQ(Shown(sheet, "PauseDurationTXT"), "60");
    EXPECT_EQ(Control<QSlider>(sheet, "hangupSLD")->value(), 4);
    EXPECT_EQ(Control<QSlider>(sheet, "hangupSLD")->toolTip(), "4 seconds");
    EXPECT_EQ(Shown(sheet, "FlashDurationTXT"), "1200");
    EXPECT_EQ(Control<QLineEdit>(sheet, "TestFieldEDT")->text(), "1234567890ABCD");
    EXPECT_EQ(ModemAdvancedWD::Instance(host), sheet) << "one sheet at a time";
}

TEST_F(ModemAdvancedTest, TheSharedMenuBarStandsAboveTheControls)
{
    ModemAdvancedWD* sheet = Open();
    auto* bar = sheet->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The bar's height depends on style and font, so it is measured and added to the expected
    // positions. CloseBTN at (300, 262) should therefore appear at (300, 262 + barHeight).
    const int barHeight = bar->sizeHint().height();
    EXPECT_EQ(sheet->size(), QSize(400, 305 + barHeight));
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize()) << "not resizable";
    const struct {
        const char* name;
        QRect place;
    } controls[] = {
        {"StaticText16", {20, 12, 240, 20}},      {"TestFieldEDT", {266, 37, 114, 22}},
        {"hangupSLD", {40, 141, 330, 17}},        {"LittleArrows4", {262, 206, 15, 28}},
        {"ResetToDefaultsBTN", {20, 262, 150, 24}}, {"CloseBTN", {300, 262, 80, 24}},
    };
    for (const auto& control : controls)
        EXPECT_EQ(Control(sheet, control.name)->mapTo(sheet, QPoint()),
                  control.place.topLeft() + QPoint(0, barHeight))
            << control.name;
}

TEST_F(ModemAdvancedTest, EnabledStatesFollowTheSpeakerSerialPortAndMobilePhone)
{
    struct Case {
        const char* name;
        qint32 serialRow;
        bool mobile;
        bool tone;
        bool hangup;
        bool flash;
    };
    // The mobile tick matters on the serial row alone: there it takes away the hangup controls and
    // leaves the flash controls on. With row 0 both values of the tick give the same result.
    const Case cases[] = {
        {"speaker", 0, false, true, false, false},
        {"speaker with the mobile box ticked", 0, true, true, false, false},
        {"serial modem", 2, false, false, true, true},
        {"mobile phone on a serial port", 2, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.serialRow = c.serialRow;
        host.mobile = c.mobile;
        // Closing may already delete the sheet, in which case the QPointer turns null and the
        // delete below does nothing. The old sheet must be gone before the next case, or Open
        // could return it with the states of the earlier host values.
        QPointer<ModemAdvancedWD> sheet = Open();
        for (const char* name : ToneControls)
            EXPECT_EQ(Control(sheet, name)->isEnabled(), c.tone) << name;
        for (const char* name : HangupControls)
            EXPECT_EQ(Control(sheet, name)->isEnabled(), c.hangup) << name;
        for (const char* name : FlashControls)
            EXPECT_EQ(Control(sheet, name)->isEnabled(), c.flash) << name;
        for (const char* name : ScaleControls)
            EXPECT_TRUE(Control(sheet, name)->isEnabled()) << name;
        EXPECT_TRUE(Control(sheet, "ResetToDefaultsBTN")->isEnabled());
        EXPECT_TRUE(Control(sheet, "CloseBTN")->isEnabled());
        sheet->CloseBTN_Action();
        delete sheet.data();
    }
}

TEST_F(ModemAdvancedTest, ArrowsStepByTheRuleAndWriteOnlyTheEditedLocation)
{
    struct Case {
        const char* arrows;
        bool up;
        qint32 Location::*field;
        const char* text;
        qint32 stored;
        qint32 after;
    };
    // Tone and pause move by 1 between 20 and 255, flash moves by 10 between 10 and 2550. The
    // bound is compared with the value before the step, not with the result: 15 is above 10, so
    // one step down gives 5, and 2545 is below 2550, so one step up gives 2555. Exactly at a
    // bound, a step outwards changes nothing.
    const Case cases[] = {
        {"LittleArrows1", false, &Location::DTMFToneDuration, "ToneDurationTXT", 20, 20},
        {"LittleArrows1", false, &Location::DTMFToneDuration, "ToneDurationTXT", 21, 20},
        {"LittleArrows1", true, &Location::DTMFToneDuration, "ToneDurationTXT", 254, 255},
        {"LittleArrows1", true, &Location::DTMFToneDuration, "ToneDurationTXT", 255, 255},
        {"LittleArrows2", false, &Location::DTMFPauseDuration, "PauseDurationTXT", 20, 20},
        {"LittleArrows2", true, &Location::DTMFPauseDuration, "PauseDurationTXT", 150, 151},
        {"LittleArrows2", true, &Location::DTMFPauseDuration, "PauseDurationTXT", 255, 255},
        {"LittleArrows4", false, &Location::FlashDuration, "FlashDurationTXT", 10, 10},
        {"LittleArrows4", false, &Location::FlashDuration, "FlashDurationTXT", 20, 10},
        {"LittleArrows4", false, &Location::FlashDuration, "FlashDurationTXT", 15, 5},
        {"LittleArrows4", true, &Location::FlashDuration, "FlashDurationTXT", 2540, 2550},
        {"LittleArrows4", true, &Location::FlashDuration, "FlashDurationTXT", 2545, 2555},
        {"LittleArrows4", true, &Location::FlashDuration, "FlashDurationTXT", 2550, 2550},
    };
    host.serialRow = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arrows) + (c.up ? " up from " : " down from ")
                     + std::to_string(c.stored));
        Edited().*c.field = c.stored;
        QPointer<ModemAdvancedWD> sheet = Open();
        // The tone arrows are disabled for a serial modem; the rule is the same either way.
        Control(sheet, c.arrows)->setEnabled(true);
        Click(sheet, c.arrows, c.up);
        EXPECT_EQ(Shown(sheet, c.text), QString::number(c.after));
        EXPECT_EQ(Edited().*c.field, c.after);
        EXPECT_EQ(Current().*c.field, Location().*c.field) << "the current location is untouched";
        delete sheet.data();
    }
}

TEST_F(ModemAdvancedTest, UpAndDownStepTheFocusedDurationAsItsArrowsDo)
{
    Edited().DTMFToneDuration = 150;
    Edited().DTMFPauseDuration = 20;
    ModemAdvancedWD* sheet = Open();
    // Qt gives the keyboard focus to a widget of the active window, so hasFocus could be false
    // without this.
    QApplication::setActiveWindow(sheet);
    auto* test = Control<QLineEdit>(sheet, "TestFieldEDT");
    ASSERT_TRUE(test->hasFocus()) << "the sheet still opens in the test number";
    auto* tone = Control<UpDownArrows>(sheet, "LittleArrows1");
    auto* pause = Control<UpDownArrows>(sheet, "LittleArrows2");
    // Going backwards from the test field reaches the pause arrows and then the tone arrows, so
    // the Tab order is tone, pause, test field.
    QTest::keyClick(test, Qt::Key_Backtab);
    ASSERT_TRUE(pause->hasFocus()) << "the arrows take the focus with Tab";
    const FocusFrame* ring = sheet->findChild<FocusFrame*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Control(), pause);
    QTest::keyClick(pause, Qt::Key_Down);
    EXPECT_EQ(Shown(sheet, "PauseDurationTXT"), "20") << "the lower bound holds, as for the arrow";
    QTest::keyClick(pause, Qt::Key_Up);
    EXPECT_EQ(Shown(sheet, "PauseDurationTXT"), "21");
    EXPECT_EQ(Edited().DTMFPauseDuration, 21);

    QTest::keyClick(pause, Qt::Key_Backtab);
    ASSERT_TRUE(tone->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(tone, Qt::Key_Up);
    QTest::keyClick(tone, Qt::Key_Down);
    EXPECT_EQ(Shown(sheet, "ToneDurationTXT"), "152");
    EXPECT_EQ(Edited().DTMFToneDuration, 152);
    EXPECT_EQ(Current().DTMFToneDuration, Location().DTMFToneDuration);

    auto* up = tone->UpButton();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_TRUE(tone->hasFocus()) << "a click on an arrow leaves the focus where it was";
    test->setFocus();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_TRUE(test->hasFocus());
}

TEST_F(ModemAdvancedTest, AFlashStepPastTheLowerBoundThenStays)
{
    host.serialRow = 2;
    Edited().FlashDuration = 15;
    ModemAdvancedWD* sheet = Open();
    // 15 is above the bound of 10, so the first click goes to 5. The second finds 5, already below
    // the bound, and leaves it. A step up then adds 10 to give 15, without rounding to a multiple
    // of 10.
    Click(sheet, "LittleArrows4", false);
    Click(sheet, "LittleArrows4", false);
    EXPECT_EQ(Shown(sheet, "FlashDurationTXT"), "5");
    EXPECT_EQ(Edited().FlashDuration, 5);
    Click(sheet, "LittleArrows4", true);
    EXPECT_EQ(Edited().FlashDuration, 15);
}

// The sheet shows what the settings hold, and a file's value outside the sheet's range is
// held inside it as the file is read.
TEST_F(ModemAdvancedTest, OutOfRangeStoredValuesShowClampedAndNeverCrash)
{
    host.serialRow = 2;
    // Goes through the reading of stored settings, unlike the direct assignments in the other
    // tests, so the limits apply before the sheet opens: 300 becomes 255, -40 becomes 20,
    // 2147483647 becomes 2550 and 0 becomes 1.
    LoadStoredLocations({"<key>LocationName</key><string>Home</string>",
                         "<key>LocationName</key><string>Away</string>"
                         "<key>DTMFToneDuration</key><integer>300</integer>"
                         "<key>DTMFPauseDuration</key><integer>-40</integer>"
                         "<key>FlashDuration</key><integer>2147483647</integer>"
                         "<key>HangupDelay</key><integer>0</integer>"});
    ModemAdvancedWD* sheet = Open();
    EXPECT_EQ(Shown(sheet, "ToneDurationTXT"), "255");
    EXPECT_EQ(Shown(sheet, "PauseDurationTXT"), "20");
    EXPECT_EQ(Shown(sheet, "FlashDurationTXT"), "2550");
    EXPECT_EQ(Control<QSlider>(sheet, "hangupSLD")->value(), 1);
    EXPECT_EQ(Control<QSlider>(sheet, "hangupSLD")->toolTip(), "1 seconds");
    EXPECT_EQ(Edited().DTMFToneDuration, 255) << "the sheet shows the value the dialler reads";
    EXPECT_EQ(Edited().HangupDelay, 1);

    // At 2550 a step up is refused. Had 2147483647 been kept, adding 10 to it would not fit in a
    // qint32.
    Click(sheet, "LittleArrows4", true);
    EXPECT_EQ(Edited().FlashDuration, 2550);
    Click(sheet, "LittleArrows4", false);
    EXPECT_EQ(Edited().FlashDuration, 2540);
}

TEST_F(ModemAdvancedTest, TheSliderWritesEveryChangeAndNamesItInItsHelpTag)
{
    host.serialRow = 2;
    ModemAdvancedWD* sheet = Open();
    auto* slider = Control<QSlider>(sheet, "hangupSLD");
    EXPECT_EQ(slider->toolTip(), QString()) << "an unchanged slider keeps the layout's help tag";
    // End and Home jump to the two ends of the slider, which fixes its range as 1 to 20.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(Edited().HangupDelay, 20);
    EXPECT_EQ(slider->toolTip(), "20 seconds");
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(Edited().HangupDelay, 1);
    EXPECT_EQ(slider->toolTip(), "1 seconds");
    EXPECT_EQ(Current().HangupDelay, 10);
}

TEST_F(ModemAdvancedTest, ResetWritesTheDefaultsEvenIntoDisabledControls)
{
    // Serial row 2 disables the tone and pause controls but not the hangup and flash ones, so the
    // reset is checked on both kinds.
    host.serialRow = 2;
    Edited().DTMFToneDuration = 40;
    Edited().DTMFPauseDuration = 250;
    Edited().HangupDelay = 3;
    Edited().FlashDuration = 90;
    ModemAdvancedWD* sheet = Open();
    auto* field = Control<QLineEdit>(sheet, "TestFieldEDT");
    field->setText("55");
    QTest::mouseClick(Control<QPushButton>(sheet, "ResetToDefaultsBTN"), Qt::LeftButton);
    EXPECT_EQ(Shown(sheet, "ToneDurationTXT"), "150");
    EXPECT_EQ(Shown(sheet, "PauseDurationTXT"), "150");
    EXPECT_EQ(Control<QSlider>(sheet, "hangupSLD")->value(), 10);
    EXPECT_EQ(Shown(sheet, "FlashDurationTXT"), "700");
    EXPECT_EQ(Edited().DTMFToneDuration, 150);
    EXPECT_EQ(Edited().DTMFPauseDuration, 150);
    EXPECT_EQ(Edited().HangupDelay, 10);
    EXPECT_EQ(Edited().FlashDuration, 700);
    EXPECT_EQ(field->text(), "55");
    EXPECT_TRUE(host.calls.isEmpty()) << "the sheet asks nothing of the window";
}

TEST_F(ModemAdvancedTest, TheTestButtonFollowsTheTestField)
{
    ScopedCountingSystemBeep beep;
    ModemAdvancedWD* sheet = Open();
    auto* field = Control<QLineEdit>(sheet, "TestFieldEDT");
    auto* button = Control<QPushButton>(sheet, "TestToneBTN");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(button->isEnabled());
    // The "x" is refused with one beep and does not enter the field, so the button stays disabled;
    // "a" is accepted as typed.
    QTest::keyClicks(field, "x");
    EXPECT_EQ(beep.Count(), 1);
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClicks(field, "a");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(field->text(), "a");
}

TEST_F(ModemAdvancedTest, TheToneTestPlaysTheFieldWithTheShownValues)
{
    FakeSoundOutputs outputs;
    Edited().DTMFToneDuration = 100;
    Edited().DTMFPauseDuration = 50;
    ModemAdvancedWD* sheet = Open();
    // Moves the tone from 100 to 101 after opening, so the test fails if the sound is made from
    // the value read at opening.
    Click(sheet, "LittleArrows1", true);
    auto* field = Control<QLineEdit>(sheet, "TestFieldEDT");
    field->setText("1-2");
    QTest::mouseClick(Control<QPushButton>(sheet, "TestToneBTN"), Qt::LeftButton);
    ASSERT_NE(outputs.Last(), nullptr);
    ASSERT_NE(sheet->testDTMF, nullptr);
    // At 8 samples per millisecond, 101 ms is 808 samples and 50 ms is 400. The two digits with
    // one gap between them give 2016 in all, with no silence after the last tone.
    EXPECT_EQ(sheet->testDTMF->ToneDuration, 101);
    EXPECT_EQ(sheet->testDTMF->SilenceDuration, 50);
    // Two tones of 101 ms and one silence of 50 ms at 8000 samples a second; the "-" plays
    // nothing.
    EXPECT_EQ(outputs.Last()->Samples().size(), size_t(808 + 400 + 808));
}

TEST_F(ModemAdvancedTest, ATestStillPlayingStopsWhenAnotherStartsOrTheSheetCloses)
{
    FakeSoundOutputs outputs;
    ModemAdvancedWD* sheet = Open();
    auto* button = Control<QPushButton>(sheet, "TestToneBTN");
    QTest::mouseClick(button, Qt::LeftButton);
    // A stopped output may be deleted or kept, so the later checks accept a null QPointer as well
    // as an output that no longer runs.
    QPointer<FakeSoundOutput> first = outputs.Last();
    ASSERT_TRUE(first && first->IsRunning());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(!first || !first->IsRunning()) << "the first test no longer sounds";
    QPointer<FakeSoundOutput> second = outputs.Last();
    ASSERT_TRUE(second && second != first && second->IsRunning());
    QTest::mouseClick(Control<QPushButton>(sheet, "CloseBTN"), Qt::LeftButton);
    EXPECT_TRUE(!second || !second->IsRunning());
    // The counter can be read while the output still exists. If it has been deleted, the fallback
    // of 1 lets the check pass.
    EXPECT_EQ(second ? second->stopCalls : 1, 1);
}

TEST_F(ModemAdvancedTest, TheToneTestLeavesTheSystemVolumeAlone)
{
    FakeSoundOutputs outputs;
    FakeSystemVolume& volume = FakeSystemVolume::InstallNew(0.8);
    // Sets a remembered volume of 0.3 that differs from the present 0.8 and flags it as changed,
    // so putting it back after the tones would show in the history or in the volume.
    Current().changeVolume = true;
    Globals::LastVolume = 0.3;
    Globals::CallVolumeChanged = true;
    ModemAdvancedWD* sheet = Open();
    QTest::mouseClick(Control<QPushButton>(sheet, "TestToneBTN"), Qt::LeftButton);
    outputs.Last()->Finish();
    // Lets handlers queued by the end of the sound run before the volume is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(volume.history.empty());
    EXPECT_EQ(volume.volume, 0.8);
    // These globals outlive the test, so they are reset and the fake is taken out for the tests
    // that follow.
    Globals::CallVolumeChanged = false;
    Globals::LastVolume = 0.0;
    SystemVolume::Install(nullptr);
}

TEST_F(ModemAdvancedTest, CloseAndEscapeEndTheSheetAndTheNextOpeningStartsAfresh)
{
    const std::pair<const char*, std::function<void(ModemAdvancedWD*)>> ways[] = {
        {"Close", [](ModemAdvancedWD* s) {
             QTest::mouseClick(Control<QPushButton>(s, "CloseBTN"), Qt::LeftButton);
         }},
        {"Escape", [](ModemAdvancedWD* s) { QTest::keyClick(s, Qt::Key_Escape); }},
        {"Escape in the test field", [](ModemAdvancedWD* s) {
             QTest::keyClick(Control<QLineEdit>(s, "TestFieldEDT"), Qt::Key_Escape);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        ModemAdvancedWD* sheet = Open();
        Control<QLineEdit>(sheet, "TestFieldEDT")->setText("999");
        QPointer<ModemAdvancedWD> closed = sheet;
        close(sheet);
        // No event loop runs in the test, so a delete posted by closing has to be sent by hand
        // before the pointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closed.isNull());
        EXPECT_TRUE(host.calls.isEmpty()) << "closing refreshes nothing of the window";
        sheet = Open();
        EXPECT_EQ(Control<QLineEdit>(sheet, "TestFieldEDT")->text(), "1234567890ABCD");
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ModemAdvancedTest, TheInstalledEntryShowsTheSheetAttachedAndReturnsAtOnce)
{
    // Current() gives access to a shared table that Install changes, so a copy is kept and written
    // back at the end.
    const PreferencesSheets saved = PreferencesSheets::Current();
    PreferencesSheets::Install();
    host.window->show();
    PreferencesSheets::Current().ShowModemAdvanced(host);
    ModemAdvancedWD* sheet = ModemAdvancedWD::Instance(host);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), host.window.get());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    PreferencesSheets::Current() = saved;
}
