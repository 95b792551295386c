/*
 * Edits the tone, pause, hang-up and flash timings of the location the preferences window is
 * editing, and plays a test number with the timings on screen. An arrow press goes to StepArrow,
 * which steps the number shown in a label and writes the result to both label and location; the
 * slider's handler stores the hang-up delay. The settings table supplies ranges and defaults, and
 * the location supplies the loaded values. The host's serial port choice decides which controls
 * are live. A test still playing is stopped before a new one, on closing and on destruction.
 */
#include "prefswindow/ModemAdvancedWD.h"

#include "dialing/DTMFplayer.h"
#include "prefswindow/ArrowStepRule.h"
#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesSheetHost.h"
#include "prefswindow/SheetControls.h"
#include "prefswindow/UpDownArrows.h"
#include "settings/Preferences.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/SystemFonts.h"
#include "toolkit/Ticker.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <cmath>

using SheetControls::Label;

namespace {

// The slot for the open sheet, cleared by done. The QPointer also turns null if the sheet is
// destroyed without closing, so Instance then builds a new one.
QPointer<ModemAdvancedWD>& OpenSheet()
{
    static QPointer<ModemAdvancedWD> sheet;
    return sheet;
}

// The settings table's initial value for a timing, used by the reset.
qint32 Default(qint32 Location::*field)
{
    return Preferences::RangeOf(field).initial;
}

// The slider spans x 40 to 369; each of its twenty values has a tick mark under it.
constexpr int SliderLeft = 40;
// The slider ends at y 158 (141 + 17), so the ticks start 6 pixels below it.
constexpr int TickRow = 164;

// The x position of a slider value's tick. The values 1 to 20 make 19 equal gaps over 314 pixels,
// from x 47 to 361. Value 10 gives 47 + 9 * 314 / 19 = 195.7, rounded to 196. Rounding each
// position from the start keeps errors from adding up along the scale.
int TickX(int value)
{
    return int(std::lround(47.0 + double(value - 1) * 314.0 / 19.0));
}

// Makes one pair of arrows, owned by parent. The caller still has to attach its value label and
// its step signals, which CreateControls does near its end.
UpDownArrows* MakeArrows(QWidget* parent, const char* name, const QRect& place,
                         const QString& helpTag)
{
    auto* arrows = new UpDownArrows(parent);
    arrows->setObjectName(QLatin1StringView(name));
    arrows->setGeometry(place);
    arrows->setToolTip(helpTag);
    return arrows;
}

} // namespace

ModemAdvancedWD* ModemAdvancedWD::Instance(PreferencesSheetHost& host)
{
    QPointer<ModemAdvancedWD>& sheet = OpenSheet();
    if (!sheet)
        sheet = new ModemAdvancedWD(host);
    return sheet;
}

// Event_Open loads values into the controls and so must follow CreateControls.
ModemAdvancedWD::ModemAdvancedWD(PreferencesSheetHost& host)
    : QDialog(host.SheetParent())
    , host(host)
{
    CreateControls();
    EscapeKey::Runs(*this, [this] { CloseBTN_Action(); });
    Event_Open();
}

// The sheet can be destroyed without done having run, for example along with its parent window, so
// a test still playing is stopped here too.
ModemAdvancedWD::~ModemAdvancedWD()
{
    StopTest();
}

// The controls are children of content, the widget returned by the sheet set-up, and not of the
// dialog itself. Their coordinates, and the growth at the end, therefore apply to content.
void ModemAdvancedWD::CreateControls()
{
    QWidget* content = SheetControls::SetUpSheetWithMenuBar(*this, "ModemAdvancedWD", QStringLiteral("Advanced settings"), QSize(400, 305));
    const QFont bold = SheetControls::Bold(font());
    const QFont small = SystemFonts::Small(font());

    StaticText16 = Label(content, "StaticText16", {20, 12, 240, 20},
                         QStringLiteral("DTMF dialing speed"));
    StaticText17 = Label(content, "StaticText17", {40, 38, 140, 20},
                         QStringLiteral("Tone duration (ms):"), Qt::AlignRight);
    // Event_Open replaces this text with the location's value. From then on the label holds the
    // number that the arrows step and the test plays.
    ToneDurationTXT = Label(content, "ToneDurationTXT", {186, 38, 40, 20}, QStringLiteral("255"),
                            Qt::AlignHCenter, bold);
    LittleArrows1 = MakeArrows(content, "LittleArrows1", {230, 34, 15, 28},
                               QStringLiteral("Increase/decrease the touch tone duration."));
    StaticText19 = Label(content, "StaticText19", {40, 68, 140, 20},
                         QStringLiteral("Pause duration (ms):"), Qt::AlignRight);
    PauseDurationTXT = Label(content, "PauseDurationTXT", {186, 68, 40, 20}, QStringLiteral("255"),
                             Qt::AlignHCenter, bold);
    LittleArrows2 = MakeArrows(content, "LittleArrows2", {230, 64, 15, 28},
                               QStringLiteral("Increase/decrease the pause duration between tones."));

    TestFieldEDT = new PhoneEditField(content);
    TestFieldEDT->setObjectName(QStringLiteral("TestFieldEDT"));
    TestFieldEDT->setGeometry(266, 37, 114, 22);
    TestFieldEDT->setFont(small);
    TestFieldEDT->setToolTip(QStringLiteral("Type a phone number to test settings."));
    // Set before the signal is connected, because the handler uses TestToneBTN, which does not
    // exist yet. The text is not empty, which agrees with the button starting out enabled.
    TestFieldEDT->setText(QStringLiteral("1234567890ABCD"));
    connect(TestFieldEDT, &QLineEdit::textChanged, this, &ModemAdvancedWD::TestFieldEDT_TextChange);
    TestToneBTN = FixedControls::Button(content, "TestToneBTN", {266, 66, 114, 24},
                                        QStringLiteral("Test settings"));
    TestToneBTN->setFont(small);
    TestToneBTN->setToolTip(QStringLiteral("Press to test the current settings."));
    connect(TestToneBTN, &QPushButton::clicked, this, &ModemAdvancedWD::TestToneBTN_Action);

    StaticText23 = Label(content, "StaticText23", {20, 114, 240, 20},
                         QStringLiteral("Auto-hangup delay:"));
    hangupSLD = new QSlider(Qt::Horizontal, content);
    hangupSLD->setObjectName(QStringLiteral("hangupSLD"));
    hangupSLD->setGeometry(SliderLeft, 141, 330, 17);
    const SettingRange& delay = Preferences::RangeOf(&Location::HangupDelay);
    hangupSLD->setRange(delay.lowest, delay.highest);
    // Comes before the connection below, so it writes nothing into the location.
    hangupSLD->setValue(delay.initial);
    hangupSLD->setSingleStep(1);
    hangupSLD->setPageStep(2);
    // With tracking off, a drag reports its value only on release, so the location is written once
    // per drag and not at each position passed.
    hangupSLD->setTracking(false);
    hangupSLD->setTickPosition(QSlider::NoTicks);
    connect(hangupSLD, &QSlider::valueChanged, this, &ModemAdvancedWD::hangupSLD_ValueChanged);
    // The ticks and the numbers under them are laid out for the values 1 to 20. If the range in
    // the settings table changes, this scale and TickX have to change with it.
    for (int value = 1; value <= 20; ++value) {
        auto* tick = new Ticker(content);
        tick->setObjectName(QStringLiteral("Line%1").arg(value));
        tick->setGeometry(TickX(value), TickRow, 1, 5);
    }
    // A box 40 wide that is moved under each numbered tick. The middle numbers are shifted left by
    // half of it and centred: the tick of 5 is at 113, so its box runs from 93 to 133. The two end
    // labels are left-aligned from just beside their ticks.
    const QRect scale(0, 171, 40, 14);
    Label(content, "StaticText1", scale.translated(TickX(1) - 2, 0), QStringLiteral("1 sec"),
          Qt::AlignLeft, small);
    Label(content, "StaticText2", scale.translated(TickX(5) - 20, 0), QStringLiteral("5"),
          Qt::AlignHCenter, small);
    Label(content, "StaticText3", scale.translated(TickX(10) - 20, 0), QStringLiteral("10"),
          Qt::AlignHCenter, small);
    Label(content, "StaticText4", scale.translated(TickX(15) - 20, 0), QStringLiteral("15"),
          Qt::AlignHCenter, small);
    Label(content, "StaticText5", scale.translated(TickX(20) - 12, 0), QStringLiteral("20 sec"),
          Qt::AlignLeft, small);

    StaticText28 = Label(content, "StaticText28", {20, 210, 190, 20},
                         QStringLiteral("Flash dial modifier duration:"));
    FlashDurationTXT = Label(content, "FlashDurationTXT", {212, 210, 48, 20}, QStringLiteral("700"),
                             Qt::AlignHCenter, bold);
    LittleArrows4 = MakeArrows(content, "LittleArrows4", {262, 206, 15, 28}, QString());
    StaticText30 = Label(content, "StaticText30", {284, 210, 100, 20},
                         QStringLiteral("milliseconds"));

    ResetToDefaultsBTN = FixedControls::Button(content, "ResetToDefaultsBTN", {20, 262, 150, 24},
                                               QStringLiteral("Reset to defaults"));
    connect(ResetToDefaultsBTN, &QPushButton::clicked, this,
            &ModemAdvancedWD::ResetToDefaultsBTN_Action);
    CloseBTN = FixedControls::Button(content, "CloseBTN", {300, 262, 80, 24}, QStringLiteral("Close"));
    CloseBTN->setDefault(true);
    connect(CloseBTN, &QPushButton::clicked, this, &ModemAdvancedWD::CloseBTN_Action);

    StaticText17->setBuddy(LittleArrows1);
    StaticText19->setBuddy(LittleArrows2);
    StaticText23->setBuddy(hangupSLD);
    StaticText28->setBuddy(LittleArrows4);
    LittleArrows1->SetField(QStringLiteral("Tone duration"), ToneDurationTXT);
    LittleArrows2->SetField(QStringLiteral("Pause duration"), PauseDurationTXT);
    LittleArrows4->SetField(QStringLiteral("Flash duration"), FlashDurationTXT);
    TestFieldEDT->setAccessibleName(QStringLiteral("Test number"));
    // The arrows draw no focus of their own.
    new FocusFrame(*content, {LittleArrows1, LittleArrows2, LittleArrows4});

    connect(LittleArrows1, &UpDownArrows::Down, this, &ModemAdvancedWD::LittleArrows1_Down);
    connect(LittleArrows1, &UpDownArrows::Up, this, &ModemAdvancedWD::LittleArrows1_Up);
    connect(LittleArrows2, &UpDownArrows::Down, this, &ModemAdvancedWD::LittleArrows2_Down);
    connect(LittleArrows2, &UpDownArrows::Up, this, &ModemAdvancedWD::LittleArrows2_Up);
    connect(LittleArrows4, &UpDownArrows::Down, this, &ModemAdvancedWD::LittleArrows4_Down);
    connect(LittleArrows4, &UpDownArrows::Up, this, &ModemAdvancedWD::LittleArrows4_Up);
    FontGrowth::Grow(*content, FontGrowth::Factor(font()));
}

// Looked up by the host's index at each call, because the list can be replaced as a whole; do not
// hold the result beyond one handler.
Location& ModemAdvancedWD::EditedLocation() const
{
    return Checked::Deref(Checked::At(Preferences::Locations, host.sl()));
}

void ModemAdvancedWD::Event_Open()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.Open", [this] {
        ToneDurationTXT->setText(QString::number(EditedLocation().DTMFToneDuration));
        PauseDurationTXT->setText(QString::number(EditedLocation().DTMFPauseDuration));
        // If the value differs from the one the slider holds, this runs hangupSLD_ValueChanged,
        // which stores the same number back.
        hangupSLD->setValue(EditedLocation().HangupDelay);
        FlashDurationTXT->setText(QString::number(EditedLocation().FlashDuration));
        SetEnabledStates();
        // The sheet opens with the test number ready to type into, ahead of the arrows
        // that come before it in the Tab order.
        if (TestFieldEDT->isEnabled())
            TestFieldEDT->setFocus();
    });
}

// Only ever disables controls, so it relies on running once, on a sheet whose controls are all
// still enabled. With a port row below 1 the hang-up and flash controls go and the tone controls
// stay. From row 1 up the tone controls go, and a checked mobile option takes the hang-up delay as
// well, which leaves the flash duration.
void ModemAdvancedWD::SetEnabledStates()
{
    using PreferencesControls::SetAllEnabled;
    if (host.SerialPortRow() < 1) {
        SetAllEnabled({StaticText23, hangupSLD, StaticText28, FlashDurationTXT, LittleArrows4, StaticText30},
                      false);
        return;
    }
    SetAllEnabled({StaticText16, ToneDurationTXT, StaticText17, PauseDurationTXT, StaticText19, TestFieldEDT,
                   TestToneBTN, LittleArrows1, LittleArrows2},
                  false);
    if (host.MobileChecked())
        SetAllEnabled({StaticText23, hangupSLD}, false);
}

// Shared body of the arrow handlers. The step is a pointer to the rule's Down or Up and is applied
// to the number shown in the label. A flash duration of 700 below its upper bound becomes 710 on
// Up. At the bound the rule returns nothing, and both label and location stay as they are.
void ModemAdvancedWD::StepArrow(const char* label, QLabel* text, const ArrowStepRule& rule,
                                Step step, qint32 Location::*field)
{
    ExceptionHandler::Guarded(label, [&] {
        const std::optional<qint32> value = (rule.*step)(text->text().toInt());
        if (!value)
            return;
        text->setText(QString::number(*value));
        EditedLocation().*field = *value;
    });
}

void ModemAdvancedWD::LittleArrows1_Down()
{
    StepArrow("ModemAdvancedWD.LittleArrows1.Down", ToneDurationTXT, ArrowStepRule::DTMFDuration,
              &ArrowStepRule::Down, &Location::DTMFToneDuration);
}

void ModemAdvancedWD::LittleArrows1_Up()
{
    StepArrow("ModemAdvancedWD.LittleArrows1.Up", ToneDurationTXT, ArrowStepRule::DTMFDuration,
              &ArrowStepRule::Up, &Location::DTMFToneDuration);
}

// The pause follows the same rule as the tone, so its limits are those of the tone duration's
// range, while the result goes into the pause setting.
void ModemAdvancedWD::LittleArrows2_Down()
{
    StepArrow("ModemAdvancedWD.LittleArrows2.Down", PauseDurationTXT, ArrowStepRule::DTMFDuration,
              &ArrowStepRule::Down, &Location::DTMFPauseDuration);
}

void ModemAdvancedWD::LittleArrows2_Up()
{
    StepArrow("ModemAdvancedWD.LittleArrows2.Up", PauseDurationTXT, ArrowStepRule::DTMFDuration,
              &ArrowStepRule::Up, &Location::DTMFPauseDuration);
}

// The flash rule steps by 10, so 700 becomes 690.
void ModemAdvancedWD::LittleArrows4_Down()
{
    StepArrow("ModemAdvancedWD.LittleArrows4.Down", FlashDurationTXT, ArrowStepRule::FlashDuration,
              &ArrowStepRule::Down, &Location::FlashDuration);
}

void ModemAdvancedWD::LittleArrows4_Up()
{
    StepArrow("ModemAdvancedWD.LittleArrows4.Up", FlashDurationTXT, ArrowStepRule::FlashDuration,
              &ArrowStepRule::Up, &Location::FlashDuration);
}

// Lets a test start only while there is a number to play. It does not work against
// SetEnabledStates, which disables this field together with the button, so that no typing gets
// here.
void ModemAdvancedWD::TestFieldEDT_TextChange()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.TestFieldEDT.TextChange",
                              [this] { TestToneBTN->setEnabled(!TestFieldEDT->text().isEmpty()); });
}

void ModemAdvancedWD::TestToneBTN_Action()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.TestToneBTN.Action", [this] {
        // A new test takes the place of one that still sounds, rather than playing over it.
        // The player never touches the system volume: only a call changes and restores it.
        StopTest();
        testDTMF = std::make_unique<DTMFplayer>();
        // Both durations are set before Play. They come from the labels, which StepArrow and the
        // reset keep equal to the location's values.
        testDTMF->ToneDuration = ToneDurationTXT->text().toInt();
        testDTMF->SilenceDuration = PauseDurationTXT->text().toInt();
        testDTMF->Play(TestFieldEDT->text());
    });
}

// Runs for the user's moves and also when loading or resetting gives the slider a different value.
void ModemAdvancedWD::hangupSLD_ValueChanged()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.hangupSLD.ValueChanged", [this] {
        const int value = hangupSLD->value();
        EditedLocation().HangupDelay = value;
        hangupSLD->setToolTip(QString::number(value) + QStringLiteral(" seconds"));
    });
}

// Writes the defaults into the location at once, so closing the sheet afterwards does not bring
// the earlier values back.
void ModemAdvancedWD::ResetToDefaultsBTN_Action()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.ResetToDefaultsBTN.Action", [this] {
        Location& location = EditedLocation();
        location.DTMFToneDuration = Default(&Location::DTMFToneDuration);
        ToneDurationTXT->setText(QString::number(location.DTMFToneDuration));
        location.DTMFPauseDuration = Default(&Location::DTMFPauseDuration);
        PauseDurationTXT->setText(QString::number(location.DTMFPauseDuration));
        hangupSLD->setValue(Default(&Location::HangupDelay));
        // The slider reports nothing when it already stands at the default, so the location is
        // also written directly and does not depend on the signal.
        location.HangupDelay = Default(&Location::HangupDelay);
        location.FlashDuration = Default(&Location::FlashDuration);
        FlashDurationTXT->setText(QString::number(location.FlashDuration));
    });
}

// close() on the visible sheet ends in done, where the slot is cleared and the test stopped;
// Escape takes the same path.
void ModemAdvancedWD::CloseBTN_Action()
{
    ExceptionHandler::Guarded("ModemAdvancedWD.CloseBTN.Action", [this] { close(); });
}

void ModemAdvancedWD::done(int result)
{
    // A closed sheet is no longer the open one, even before it has been released.
    if (OpenSheet() == this)
        OpenSheet() = nullptr;
    // Silences the test before finished is emitted, so the tones do not play on after the sheet
    // has gone.
    StopTest();
    QDialog::done(result);
}

// Does nothing until a first test has been made. The player is kept after stopping, so Stop may be
// called on it again, as when the sheet closes and is then destroyed.
void ModemAdvancedWD::StopTest()
{
    if (testDTMF)
        testDTMF->Stop();
}
