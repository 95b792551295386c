// The Modem tab of PreferencesWD: speaker or serial port, the modem's options, the modem
// speaker's volume, the temporary system volume with its test beep, the timing sheet.

#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"

#include "dialing/CallControl.h"
#include "dialing/InternalModem.h"
#include "platform/serial/SerialPortCatalog.h"
#include "platform/sound/SystemBeep.h"
#include "platform/sound/SystemVolume.h"
#include "prefswindow/PreferencesRules.h"
#include "prefswindow/PreferencesSheets.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "toolkit/ChoicePopup.h"
#include "toolkit/MiddleElidedPopup.h"
#include "toolkit/FixedControls.h"
#include "toolkit/Ticker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <utility>

using PreferencesControls::Check;
using PreferencesControls::Label;
using PreferencesControls::SetAllEnabled;

namespace {

// How long the test beep plays at the chosen volume before the old one comes back.
constexpr int kVolumeTestMs = 50;
// A port row's data: the port's name, and whether the row stands for a stored port that
// the system does not list now.
constexpr int kPortNameRole = Qt::UserRole;
constexpr int kMissingPortRole = Qt::UserRole + 1;

// The row of the port of that name, or -1.
int PortRow(const QComboBox* popup, const QString& name)
{
    // Ports start at row 2, because row 0 is the speaker and row 1 the separator. The comparison
    // is exact, letter case included, and the first match wins.
    for (int row = 2; row < popup->count(); ++row) {
        if (popup->itemData(row, kPortNameRole).toString() == name)
            return row;
    }
    return -1;
}

} // namespace

// The widgets get fixed places, and the tab ends in the state that fits row 0, the speaker.
// ConnectModemTab has to run after this, since it needs the widgets to exist; values set here
// therefore run none of its handlers.
void PreferencesWD::CreateModemTab(QWidget* page)
{
    StaticText1 = Label(page, "StaticText1", QStringLiteral("Modem port:"), Qt::AlignRight);
    Place(StaticText1, {48, 122, 99, 20});
    auto* ports = new MiddleElidedPopup(page);
    serialPortsPOP = ports;
    serialPortsPOP->setObjectName(QStringLiteral("serialPortsPOP"));
    ports->SetHelp(QStringLiteral("Select the serial port to use for dialing. Selecting \"Use speaker\" plays touch tones with the main speaker."));
    Place(serialPortsPOP, {157, 122, 274, 20});
    // The row numbers have a meaning elsewhere: row 0 is stored as modemPort 0, and PortRow and
    // SelectStoredPort count on ports following the separator at row 1.
    serialPortsPOP->addItem(QStringLiteral("Use speaker"));
    serialPortsPOP->insertSeparator(1);
    serialPortsPOP->setCurrentIndex(0);
    StaticText1->setBuddy(serialPortsPOP);

    DialToneCHK = Check(page, "DialToneCHK", QStringLiteral("Wait for dial tone before dialing"),
                        QStringLiteral("Tell the modem to detect the dial tone before dialing the number. This can speed up the process of dialing. In some countries this option is not supported and blind dialing should be done."));
    Place(DialToneCHK, {85, 198, 447, 20});
    StaticText13 = Label(page, "StaticText13", QStringLiteral("Modem volume:"));
    Place(StaticText13, {86, 293, 107, 20});
    SoundVolumePOP = new ChoicePopup(page);
    SoundVolumePOP->setObjectName(QStringLiteral("SoundVolumePOP"));
    SoundVolumePOP->setToolTip(QStringLiteral("This sets the modem speaker volume. For internal modems this does not change the master volume."));
    SoundVolumePOP->addItems({QStringLiteral("Off"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    Place(SoundVolumePOP, {198, 293, 112, 20});
    StaticText13->setBuddy(SoundVolumePOP);
    mobileCHK = Check(page, "mobileCHK", QStringLiteral("This is a mobile phone"),
                      QStringLiteral("Tell Telvanta the selected port has a mobile phone connected. This is necessary since mobile phones need to be treated differently from standard modems."));
    Place(mobileCHK, {85, 150, 447, 20});
    NoCallToneCHK = Check(page, "NoCallToneCHK", QStringLiteral("Omit calling tone (non-US modems only)"),
                          QStringLiteral("International modems (not sold in USA) by default plays a calling tone. This option disables the calling tone. Enabling this option on US modems, inverts the effect and plays the calling tone."));
    Place(NoCallToneCHK, {85, 174, 447, 20});
    PulseDialCHK = Check(page, "PulseDialCHK", QStringLiteral("Use pulse dialing"),
                         QStringLiteral("Dial the modem using pulse instead of standard touch tones. This option is suggested only if your country/company does not support touch tones."));
    Place(PulseDialCHK, {85, 221, 447, 20});
    AdvSettingsBTN = PreferencesControls::Button(page, "AdvSettingsBTN", QStringLiteral("Advanced settings…"),
                                                 QStringLiteral("Control some advanced dialing features."));
    Place(AdvSettingsBTN, {85, 412, 154, 20});
    changeVolCHK = Check(page, "changeVolCHK", QStringLiteral("Change the main volume temporarily while dialing:"),
                         QStringLiteral("Since internal modems play through the main speaker, this option lets you set a different master volume that is used while dialing. The previous setting will be reset after Telvanta is done dialing."));
    Place(changeVolCHK, {85, 319, 447, 20});
    Canvas2 = FixedControls::Picture(page, "Canvas2", {}, ProjectResources::speakerQuiet());
    Place(Canvas2, {111, 340, 32, 32});
    Canvas3 = FixedControls::Picture(page, "Canvas3", {}, ProjectResources::speakerloud());
    Place(Canvas3, {386, 340, 32, 32});
    volumeSLD = new QSlider(Qt::Horizontal, page);
    volumeSLD->setObjectName(QStringLiteral("volumeSLD"));
    // Read with the box above it, whose caption says what the slider sets.
    volumeSLD->setAccessibleName(QStringLiteral("Main volume while dialing"));
    volumeSLD->setRange(0, 100);
    volumeSLD->setSingleStep(1);
    volumeSLD->setPageStep(20);
    // Without tracking, a drag reports its value once, on release. Otherwise each step of the drag
    // would ask for a volume test and a beep.
    volumeSLD->setTracking(false);
    volumeSLD->setValue(100);
    Place(volumeSLD, {148, 351, 225, 16});
    ModemPortBusyCHK = Check(page, "ModemPortBusyCHK", QStringLiteral("Keep modem port open"),
                             QStringLiteral("Telvanta opens the modem port only when necessary and then frees the port again to let other applications use it. Enabling this option tells Telvanta to grab the modem port and prevents other applications from using  it, but this can speed up the dialing process on certain modems."));
    Place(ModemPortBusyCHK, {85, 244, 447, 20});
    SoftHangupCHK = Check(page, "SoftHangupCHK", QStringLiteral("Use software hang-up"),
                          QStringLiteral("Some modems do not support automatic hardware hang-up. Check this option if your modem shows this behavior and does not automatically hang-up after the preferred hang-up delay."));
    Place(SoftHangupCHK, {85, 267, 447, 20});
    const int tickLefts[] = {155, 208, 260, 313, 365};
    for (int i = 0; i < 5; ++i) {
        Tickers[i] = new Ticker(page);
        Tickers[i]->setObjectName(QStringLiteral("Ticker%1").arg(i + 1));
        Place(Tickers[i], {tickLefts[i], 374, 1, 5});
    }

    // The same widgets that ApplyPortRule turns off for the speaker. changeVolCHK and volumeSLD
    // are left out, as they set the main volume and do not depend on the port.
    SetAllEnabled({mobileCHK, NoCallToneCHK, DialToneCHK, PulseDialCHK, ModemPortBusyCHK, SoftHangupCHK,
                   StaticText13, SoundVolumePOP},
                  false);
}

// The toggled, currentIndexChanged and valueChanged signals also come when code changes a widget,
// not just the user. The handlers therefore have to tell the two apart, and one handler can set
// off another, as serialPortsPOP_Change does with SoftHangupCHK.
void PreferencesWD::ConnectModemTab()
{
    connect(serialPortsPOP, &QComboBox::currentIndexChanged, this, [this] { serialPortsPOP_Change(); });
    connect(mobileCHK, &QCheckBox::toggled, this, [this] { mobileCHK_Action(); });
    connect(NoCallToneCHK, &QCheckBox::toggled, this, [this] { NoCallToneCHK_Action(); });
    connect(DialToneCHK, &QCheckBox::toggled, this, [this] { DialToneCHK_Action(); });
    connect(PulseDialCHK, &QCheckBox::toggled, this, [this] { PulseDialCHK_Action(); });
    connect(ModemPortBusyCHK, &QCheckBox::toggled, this, [this] { ModemPortBusyCHK_Action(); });
    connect(SoftHangupCHK, &QCheckBox::toggled, this, [this] { SoftHangupCHK_Action(); });
    connect(SoundVolumePOP, &QComboBox::currentIndexChanged, this, [this] { SoundVolumePOP_Change(); });
    connect(changeVolCHK, &QCheckBox::toggled, this, [this] { changeVolCHK_Action(); });
    connect(volumeSLD, &QSlider::valueChanged, this, [this] { volumeSLD_ValueChanged(); });
    connect(AdvSettingsBTN, &QPushButton::clicked, this, [this] { AdvSettingsBTN_Action(); });
}

// Rows are appended and none are cleared, so a second call would list the ports twice. The rows
// must be there before SelectStoredPort looks for a name, or a connected port would be shown as
// not connected.
void PreferencesWD::AddPortRows()
{
    // The second argument lands in Qt::UserRole, which is kPortNameRole, so PortRow can find the
    // row by its data and not by its caption.
    for (const SerialPortCatalog::Port& port : SerialPortCatalog::Ports())
        serialPortsPOP->addItem(port.name, port.name);
}

// The stored name decides the row, and the stored number counts only when there is no name. With
// modemPort 3 and a name that is now listed in row 2, row 2 is chosen. Selecting a row can run
// serialPortsPOP_Change, which writes to the edited location unless ChangeFromOpen is set.
void PreferencesWD::SelectStoredPort(const Location& location)
{
    // The not-connected row belongs to the location shown before.
    const int last = serialPortsPOP->count() - 1;
    // Looking at the last row is enough, because the marked row is appended at the end and is
    // removed here before another can be added. The test for 2 keeps the speaker and the separator
    // out of reach.
    if (last >= 2 && serialPortsPOP->itemData(last, kMissingPortRole).toBool())
        serialPortsPOP->removeItem(last);

    const QString& name = location.modemPortName;
    if (location.modemPort < 1 || name.isEmpty()) {
        // Speaker, or a port kept by its row alone; a row the pop-up does not hold (a port
        // that has gone, the separator) shows no row.
        const qint32 row = location.modemPort;
        // With four rows in the pop-up, a stored 3 selects row 3. With three rows the same 3 gives
        // -1, as do a negative number and 1, the separator.
        const bool holdsRow = row >= 0 && row < serialPortsPOP->count() && row != 1;
        serialPortsPOP->setCurrentIndex(holdsRow ? row : -1);
        return;
    }
    int row = PortRow(serialPortsPOP, name);
    if (row < 0) {
        // A link to a device that the pop-up shows by another name.
        if (const std::optional<SerialPortCatalog::Port> port = SerialPortCatalog::Named(name))
            row = PortRow(serialPortsPOP, port->name);
    }
    if (row < 0) {
        // The stored port stays chosen, marked, rather than another one taking its row.
        serialPortsPOP->addItem(QStringLiteral("%1 (not connected)").arg(name), name);
        // The caption has the added words, but the row's data holds the plain name, so choosing
        // this row stores the name unchanged.
        row = serialPortsPOP->count() - 1;
        // This mark is how the next call recognises the row and removes it.
        serialPortsPOP->setItemData(row, true, kMissingPortRole);
    }
    serialPortsPOP->setCurrentIndex(row);
}

// Changes only whether the options can be used; their ticks and stored values stay. It does not
// look at the port row, so code that changes mobileCHK while the speaker is chosen has to run
// ApplyPortRule afterwards.
void PreferencesWD::ApplyLandLineRule()
{
    SetAllEnabled({SoundVolumePOP, StaticText13, DialToneCHK, NoCallToneCHK, SoftHangupCHK, PulseDialCHK},
                  !mobileCHK->isChecked());
}

void PreferencesWD::ApplyPortRule()
{
    // Both the speaker (0) and no chosen row (-1) fall through to the disabled state below.
    if (serialPortsPOP->currentIndex() >= 1) {
        mobileCHK->setEnabled(true);
        ModemPortBusyCHK->setEnabled(true);
        // The two boxes enabled above apply to mobile phones and modems alike. The other six
        // widgets depend on the mobile tick, so that rule decides them.
        ApplyLandLineRule();
        return;
    }
    SetAllEnabled({SoftHangupCHK, ModemPortBusyCHK, PulseDialCHK, NoCallToneCHK, DialToneCHK, SoundVolumePOP,
                   StaticText13, mobileCHK},
                  false);
}

void PreferencesWD::ApplyVolumeRule()
{
    volumeSLD->setEnabled(changeVolCHK->isChecked());
    // The tip is set here as well as in volumeSLD_ValueChanged, since a slider given the value it
    // already has sends no signal.
    volumeSLD->setToolTip(QString::number(volumeSLD->value()) + QLatin1Char('%'));
}

void PreferencesWD::serialPortsPOP_Change()
{
    ExceptionHandler::Guarded("PreferencesWD.serialPortsPOP.Change", [&] {
        const qint32 row = serialPortsPOP->currentIndex();
        // While ChangeFromOpen is set, the pop-up is only showing what is stored. A row of -1
        // means that the stored port has no row, and it must not overwrite that port.
        if (!ChangeFromOpen && row >= 0) {
            // The port is kept by its name beside its row, so that it is found again when
            // the system lists its ports in another order.
            Location& location = Edited();
            location.modemPort = row;
            // The speaker row has no port data, so choosing it stores an empty name next to row 0.
            location.modemPortName = serialPortsPOP->itemData(row, kPortNameRole).toString();
            // If this changes the tick, the toggled signal runs SoftHangupCHK_Action, which passes
            // the new state to StoreCheck. Choosing a port thus replaces the user's earlier choice
            // for this option, while choosing the speaker leaves it alone.
            if (row > 0)
                SoftHangupCHK->setChecked(Globals::isiMacG5modem(location.modemPortName));
            // A port chosen for some other location does not concern the call session. The call
            // comes after the row and name are stored.
            if (EditsCurrentLocation())
                CallSession::Current().PortChosen();
        }
        // Outside the condition above, so that the options also follow a row that was selected by
        // code.
        ApplyPortRule();
    });
}

void PreferencesWD::mobileCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.mobileCHK.Action", [&] {
        StoreCheck(&Location::isMobile, mobileCHK);
        ApplyLandLineRule();
    });
}

void PreferencesWD::NoCallToneCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.NoCallToneCHK.Action", [&] {
        StoreCheck(&Location::NoCallTone, NoCallToneCHK);
    });
}

void PreferencesWD::DialToneCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.DialToneCHK.Action", [&] {
        StoreCheck(&Location::WaitDialTone, DialToneCHK);
    });
}

void PreferencesWD::PulseDialCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.PulseDialCHK.Action", [&] {
        StoreCheck(&Location::PulseDialing, PulseDialCHK);
    });
}

void PreferencesWD::SoftHangupCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.SoftHangupCHK.Action", [&] {
        StoreCheck(&Location::SoftHangup, SoftHangupCHK);
    });
}

void PreferencesWD::SoundVolumePOP_Change()
{
    ExceptionHandler::Guarded("PreferencesWD.SoundVolumePOP.Change", [&] {
        // The row number is itself the stored value: Off is 0, and the rows 1 to 3 store 1 to 3.
        if (!ChangeFromOpen && SoundVolumePOP->currentIndex() >= 0)
            Edited().SoundVolume = SoundVolumePOP->currentIndex();
    });
}

void PreferencesWD::ModemPortBusyCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.ModemPortBusyCHK.Action", [&] {
        // When StoreCheck returns false the call session is not told. Ticking the box needs no
        // call either; only turning it off does.
        if (!StoreCheck(&Location::KeepModemPortBusy, ModemPortBusyCHK))
            return;
        // A dialler in the middle of a call stays: its hang-up releases it.
        if (!ModemPortBusyCHK->isChecked())
            CallSession::Current().KeepingTurnedOff();
    });
}

void PreferencesWD::changeVolCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.changeVolCHK.Action", [&] {
        StoreCheck(&Location::changeVolume, changeVolCHK);
        // Runs whatever StoreCheck returned, so the slider matches the box after a change made by
        // code too.
        ApplyVolumeRule();
    });
}

void PreferencesWD::volumeSLD_ValueChanged()
{
    ExceptionHandler::Guarded("PreferencesWD.volumeSLD.ValueChanged", [&] {
        if (!ChangeFromOpen) {
            // The test takes a fraction and the location keeps the percentage: a slider at 45
            // plays at 0.45 and stores 45. Showing a stored value makes no sound, because of the
            // check above.
            TestVolume(volumeSLD->value() / 100.0);
            Edited().volumeLevel = volumeSLD->value();
        }
        volumeSLD->setToolTip(QString::number(volumeSLD->value()) + QLatin1Char('%'));
    });
}

// Reads the present volume, sets the new one, beeps, waits and puts the old volume back, each step
// started from the callback of the one before. Only one test runs at a time: a second one started
// in between would read the temporary volume as the old one and leave it in place.
void PreferencesWD::TestVolume(double level)
{
    if (m_volumeTestRunning) {
        // Only the latest level waits. If 0.6 and then 0.8 arrive while 0.3 is being played, 0.8
        // is played next and 0.6 is dropped.
        m_nextVolumeTest = level;
        return;
    }
    m_volumeTestRunning = true;
    // The window may be gone by the time a callback runs. The pointer is then null, and the
    // callbacks skip the window but still finish the work on the volume.
    QPointer<PreferencesWD> self(this);
    SystemVolume::Current().Volume([self, level](std::optional<double> before) {
        // A volume that cannot be read is not changed either: it could not be put back.
        if (!before) {
            SystemBeep::Current().Beep();
            // Every path has to end in VolumeTestEnded while the window lives, or the running flag
            // would stay set and later tests would only be queued.
            if (self)
                self->VolumeTestEnded();
            return;
        }
        SystemVolume::Current().SetVolume(level, [self, before](bool changed) {
            SystemBeep::Current().Beep();
            // The timer has no window as its context, so the old volume comes back even if the
            // window closes during the beep. After a failed change there is nothing to put back,
            // and the test ends without the wait.
            QTimer::singleShot(changed ? kVolumeTestMs : 0, [self, before, changed] {
                if (changed)
                    SystemVolume::Current().SetVolume(*before);
                if (self)
                    self->VolumeTestEnded();
            });
        });
    });
}

void PreferencesWD::VolumeTestEnded()
{
    // The flag has to be cleared before the next test starts, or TestVolume would just queue the
    // level again. The exchange empties the queue first, so a level is played once.
    m_volumeTestRunning = false;
    if (const std::optional<double> next = std::exchange(m_nextVolumeTest, std::nullopt))
        TestVolume(*next);
}

void PreferencesWD::AdvSettingsBTN_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.AdvSettingsBTN.Action", [&] {
        // The window passes itself as the sheet's host. The entry does nothing until
        // PreferencesSheets::Install has filled it.
        PreferencesSheets::Current().ShowModemAdvanced(*this);
    });
}
