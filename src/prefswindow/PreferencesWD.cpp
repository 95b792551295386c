/*
 * Runs the one Preferences window: it creates and closes it, builds the frame around the tabs, and
 * loads the chosen location into the controls. m_sl is the index of the location being edited,
 * which may differ from the current one, Preferences::cl; handlers reach its data through
 * Edited(). Picking a location sets m_sl and calls RefreshPreferences, which fills the controls
 * under ChangeFromOpen so that their handlers store nothing, then applies the enabling rules.
 * Edits go straight into the Location objects, and Event_Close saves them and refreshes the
 * location menus.
 */
#include "prefswindow/PreferencesWD.h"

#include "app/LocationSwitching.h"
#include "app/MainApp.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/PhoneBookToolbar.h"
#include "phonebook/StatusMenuItems.h"
#include "platform/serial/SerialPortCatalog.h"
#include "platform/windows/WindowPlacement.h"
#include "prefswindow/PreferencesRules.h"
#include "prefswindow/PreferencesSheets.h"
#include "settings/AreaCodes.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/CountryDialRuleReader.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "shell/Menu.h"
#include "shell/ProjectResources.h"
#include "shell/SubsystemServices.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/ChoicePopup.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/HotKeyLetterField.h"
#include "toolkit/NumberEditField.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/PhoneLimitedEditField.h"
#include "update/VersionCheckClass.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

// The open window or null. Show sets it and Event_Close clears it; the window deletes itself, so
// this pointer does not own it.
PreferencesWD* PreferencesWD::openWindow = nullptr;

namespace {

constexpr QSize kContentSize(580, 610);
// Inside the 580 by 610 content this leaves margins of 20 at the left and right (20 + 540 = 560)
// and 22 at the bottom (72 + 516 = 588).
constexpr QRect kPagePanelRect(20, 72, 540, 516);

} // namespace

PreferencesWD* PreferencesWD::Instance()
{
    return openWindow;
}

PreferencesWD& PreferencesWD::Show()
{
    if (!openWindow) {
        auto* window = new PreferencesWD;
        // Set before Event_Open, so code called while the window fills itself already gets true
        // from PrefWDopen and finds the window through Instance.
        openWindow = window;
        window->Event_Open();
        // The window with its menu bar and frame is taller than a short screen: centred, it
        // would open with its title bar above the screen's top.
        window->adjustSize();
        WindowPlacement::Current().Centre(*window);
        window->show();
    }
    // Serves both cases: a new window is selected after it is shown, an open one is brought up
    // instead of a second being made. The returned reference is good only until the window closes.
    Globals::SelectWindow(openWindow);
    return *openWindow;
}

bool PreferencesWD::PrefWDopen()
{
    return openWindow != nullptr;
}

// Registers the window's entry points as callbacks, so callers can reach it through
// SubsystemServices without depending on this class.
void PreferencesWD::InstallServices()
{
    SubsystemServices& services = SubsystemServices::Current();
    services.PrefWDopen = [] { return PrefWDopen(); };
    services.ShowPreferencesWindow = [] { Show(); };
}

PreferencesWD::PreferencesWD()
    : ActivateDelegation::WindowDelegate(nullptr)
{
    // Closing the window deletes it, which is why Show creates it with new and keeps no owner.
    setAttribute(Qt::WA_DeleteOnClose);
    // A close box and no zoom or minimize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Preferences"));
    setObjectName(QStringLiteral("PreferencesWD"));
    // Has to precede CreateControls, which ends up connecting to this object's signals.
    UpdateCheck = std::make_unique<VersionCheckClass>();
    CreateControls();
    m_menuCommands.Bind(QStringLiteral("FileCloseWindow"), [this] {
        _FileCloseWindow_Action();
        return true;
    });
    EscapeKey::Runs(*this, [this] { _FileCloseWindow_Action(); });
    connect(this, &ActivateDelegation::WindowDelegate::Activate, this, &PreferencesWD::Event_Activate);
}

PreferencesWD::~PreferencesWD()
{
    // Covers a window destroyed without a close event. After a normal close m_closed is already
    // set and the call returns at once.
    Event_Close();
}

Location& PreferencesWD::Edited() const
{
    // Both the index and the entry go through Checked. The reference is to the live Location, so
    // writing through it changes the settings at once, even though this method is const.
    return Checked::Deref(Checked::At(Preferences::Locations, m_sl));
}

bool PreferencesWD::EditsCurrentLocation() const
{
    return m_sl == Preferences::cl;
}

bool PreferencesWD::StoreCheck(bool Location::*setting, const QCheckBox* box)
{
    // The result tells the caller whether a user's edit was stored; callers use it to skip
    // follow-up work, such as a menu rebuild, during a load.
    if (ChangeFromOpen)
        return false;
    Edited().*setting = box->isChecked();
    return true;
}

void PreferencesWD::CreateControls()
{
    const WindowMenuBar::FixedFrame frame = WindowMenuBar::InstallFixed(*this, kContentSize);
    MenuBar = frame.menuBar;
    QWidget* content = frame.content;

    StaticText27 = new QLabel(QStringLiteral("Show Location:"), content);
    StaticText27->setObjectName(QStringLiteral("StaticText27"));
    StaticText27->setGeometry(20, 28, 147, 20);
    StaticText27->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    locationPOP = new ChoicePopup(content);
    locationPOP->setObjectName(QStringLiteral("locationPOP"));
    locationPOP->setGeometry(172, 28, 234, 20);
    locationPOP->setToolTip(QStringLiteral("Switch from one set of preferences to another for editing."));

    setLocBTN = new QPushButton(QStringLiteral("Activate"), content);
    setLocBTN->setObjectName(QStringLiteral("setLocBTN"));
    setLocBTN->setGeometry(418, 28, 79, 20);
    // Disabled at first because the window opens on the current location, which needs no
    // activating; locationPOP_Change enables it for the others.
    setLocBTN->setEnabled(false);
    setLocBTN->setAutoDefault(false);
    setLocBTN->setToolTip(QStringLiteral("Activate the selected set of preferences."));

    PagePanel1 = new QTabWidget(content);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(kPagePanelRect);
    QWidget* general = AddPage(QStringLiteral("General"));
    QWidget* modem = AddPage(QStringLiteral("Modem"));
    QWidget* dialRules = AddPage(QStringLiteral("Dial Rules"));
    QWidget* statusMenu = AddPage(QStringLiteral("Status Menu"));
    QWidget* versionCheck = AddPage(QStringLiteral("Version Check"));
    // The controls of the pages are placed in window points of the usual font and grown
    // with the window below; the tab bar is already as tall as the font makes it, so its
    // height counts here as it will stand once grown.
    m_growth = FontGrowth::Factor(font());
    m_pageOrigin = kPagePanelRect.topLeft()
                   + QPoint(0, FontGrowth::Grown(PagePanel1->tabBar()->sizeHint().height(), 1.0 / m_growth));

    CreateGeneralTab(general);
    CreateModemTab(modem);
    CreateDialRulesTab(dialRules);
    CreateStatusMenuTab(statusMenu);
    CreateVersionCheckTab(versionCheck);
    PagePanel1->setCurrentIndex(0);

    // Connected after the controls are built, so adding pages and rows above calls no handler.
    connect(locationPOP, &QComboBox::currentIndexChanged, this, [this] { locationPOP_Change(); });
    connect(setLocBTN, &QPushButton::clicked, this, [this] { setLocBTN_Action(); });
    ConnectGeneralTab();
    ConnectModemTab();
    ConnectDialRulesTab();
    ConnectStatusMenuTab();
    ConnectVersionCheckTab();
    // Must come after the last Place; a control placed later would keep its ungrown size and
    // position.
    WindowMenuBar::GrowToFont(frame);
}

QWidget* PreferencesWD::AddPage(const QString& title)
{
    auto* page = new QWidget;
    PagePanel1->addTab(page, title);
    return page;
}

void PreferencesWD::Place(QWidget* control, const QRect& windowRect) const
{
    // Pages have their own coordinates, so the page's origin is taken off. With an origin of (20,
    // 102), a control given at (65, 122) lands at (45, 20) in its page; its size is unchanged.
    control->setGeometry(windowRect.translated(-m_pageOrigin));
}

// ---- Open, activation and close ------------------------------------------------------

void PreferencesWD::Event_Open()
{
    ExceptionHandler::Guarded("PreferencesWD.Open", [&] {
        // Raised before the picker is filled: locationPOP_Change then returns early instead of
        // loading the tabs while the pop-ups are still empty.
        ChangeFromOpen = true;
        // The status menu and the toolbar item for switching locations are disabled while this
        // window is open; Event_Close enables them again.
        if (Preferences::CurrentLocation().DoNotShowInDock) {
            if (Globals::LocStatusMenu)
                Globals::LocStatusMenu->setEnabled(false);
            Globals::SelectWindow(this);
        }
        if (Preferences::mainWDOpen) {
            if (PhoneBookPlainWD* phoneBook = PhoneBookPlainWD::Instance())
                phoneBook->PhoneBookToolbar1->locationsItem->setEnabled(false);
        }
        m_sl = Preferences::cl;
        m_lastSelectedItem = Preferences::cl;
        RefreshLocations();
        // The pop-ups need their rows before RefreshPreferences, since SelectStoredRow shows no
        // row for an index the pop-up does not hold yet.
        InitPopups();
        RefreshPreferences();
        // The sample field shows its number's dial string from the start.
        EditField1_Open();
        ChangeFromOpen = false;
    });
}

void PreferencesWD::Event_Activate()
{
    ExceptionHandler::Guarded("PreferencesWD.Activate", [&] {
        // Written anew at each activation, so it replaces the outcome a manual check left in the
        // status line.
        StaticText11->setText(PreferencesRules::LastRunStatus(Preferences::LastSWUpdateCheck,
                                                              QDateTime::currentDateTimeUtc()));
    });
}

void PreferencesWD::closeEvent(QCloseEvent* event)
{
    Event_Close();
    ActivateDelegation::WindowDelegate::closeEvent(event);
}

void PreferencesWD::Event_Close()
{
    if (m_closed)
        return;
    // Set before the work starts, so a second call, from the destructor or from code run below,
    // does nothing.
    m_closed = true;
    // Cleared before the menus are refreshed, so PrefWDopen already answers false to them.
    if (openWindow == this)
        openWindow = nullptr;
    ExceptionHandler::Guarded("PreferencesWD.Close", [&] {
        // A manual check that has not answered yet ends with the window; the flag it set
        // would otherwise keep the daily check from ever running again in this session.
        if (!CheckNowBTN->isEnabled())
            AppGlobals::updateCheckInProgress = false;
        // Destroying the check here means it can no longer signal a window that is going away.
        UpdateCheck.reset();
        App().RebuildLocationMenu();
        if (Globals::LocStatusMenu) {
            // LocStatusMenu is tested again after this call, because the refresh may change the
            // global pointer.
            SubsystemServices::Current().RefreshLocationsMenu();
            if (Globals::LocStatusMenu)
                Globals::LocStatusMenu->setEnabled(true);
        }
        if (Preferences::mainWDOpen) {
            if (PhoneBookPlainWD* phoneBook = PhoneBookPlainWD::Instance())
                phoneBook->PhoneBookToolbar1->locationsItem->setEnabled(true);
            SubsystemServices::Current().RefreshLocationsTBMenu();
        }
        Preferences::Save();
    });
}

bool PreferencesWD::_FileCloseWindow_Action()
{
    close();
    return false;
}

// ---- The location picker -------------------------------------------------------------

void PreferencesWD::RefreshLocations()
{
    ExceptionHandler::Guarded("PreferencesWD.RefreshLocations", [&] {
        {
            // Without the blocker, each change of the current row during clearing and filling
            // would run locationPOP_Change on a half-built list.
            const QSignalBlocker filling(locationPOP);
            locationPOP->clear();
            for (qsizetype i = 0; i < Preferences::Locations.size(); ++i) {
                QString text = Checked::Deref(Preferences::Locations.at(i)).LocationName;
                if (i == Preferences::cl)
                    text += QStringLiteral(" (current)");
                locationPOP->addItem(text);
            }
            // The picker's rows are the locations in order, a separator and two commands. With 3
            // locations, rows 0 to 2 are locations, 3 is the separator, 4 is New and 5 is Edit;
            // locationPOP_Change counts the commands from the end.
            locationPOP->insertSeparator(locationPOP->count());
            locationPOP->addItem(QStringLiteral("New Location…"));
            locationPOP->addItem(QStringLiteral("Edit Locations…"));
            // Adding to an empty combo box makes row 0 current. Going back to -1 ensures that
            // selecting m_sl below is a change even when it is 0, so the handler runs and reloads
            // the tabs.
            locationPOP->setCurrentIndex(-1);
        }
        locationPOP->setCurrentIndex(m_sl);
    });
}

void PreferencesWD::locationPOP_Change()
{
    ExceptionHandler::Guarded("PreferencesWD.locationPOP.Change", [&] {
        const qint32 row = locationPOP->currentIndex();
        const qint32 count = locationPOP->count();
        if (row < 0)
            return;
        // The two commands return before m_sl is touched, so the location being edited stays the
        // same while a sheet is up.
        if (row == count - 1) {
            PreferencesSheets::Current().ShowEditLocSheet(*this);
            return;
        }
        if (row == count - 2) {
            PreferencesSheets::Current().ShowNewLocSheet(*this);
            return;
        }
        // The size test stops the separator row, which lies just behind the last location.
        if (ChangeFromOpen || row >= Preferences::Locations.size())
            return;
        m_sl = row;
        m_lastSelectedItem = row;
        RefreshPreferences();
        setLocBTN->setEnabled(row != Preferences::cl);
    });
}

void PreferencesWD::setLocBTN_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.setLocBTN.Action", [&] {
        // The location is activated before the picker is rebuilt, so that " (current)" moves to
        // it; the reselection then also disables the button, as m_sl now equals cl.
        Globals::ActivateLocation(m_sl);
        m_lastSelectedItem = m_sl;
        RefreshLocations();
        Globals::SelectWindow(this);
    });
}

void PreferencesWD::SetEditedLocation(qint32 index)
{
    // Changes the indexes only. The picker and the tabs follow when RefreshLocations selects m_sl.
    m_sl = index;
    m_lastSelectedItem = index;
}

void PreferencesWD::SelectPickerRow(qint32 row)
{
    // Signals like a user's choice if the row differs from the current one: a location row loads
    // its settings, and a command row would open its sheet.
    locationPOP->setCurrentIndex(row);
}

void PreferencesWD::EnableSetLocBTN()
{
    setLocBTN->setEnabled(true);
}

qint32 PreferencesWD::SerialPortRow() const
{
    return serialPortsPOP->currentIndex();
}

bool PreferencesWD::MobileChecked() const
{
    return mobileCHK->isChecked();
}

// ---- The pop-ups ---------------------------------------------------------------------

void PreferencesWD::InitPopups()
{
    ExceptionHandler::Guarded("PreferencesWD.InitPopups", [&] {
        AddPortRows();
        SettingsListPOP->insertSeparator(SettingsListPOP->count());
        const QList<CountryDialRule> rules =
            CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
        // A location stores its choice as a row number (SettingsIndex), so the order of these rows
        // matters: a rule inserted in the middle would shift the stored choices behind it.
        for (const CountryDialRule& rule : rules)
            SettingsListPOP->addItem(rule.name, PreferencesRules::CountryRowTag(rule));
    });
}

// ---- Loading a location --------------------------------------------------------------

namespace {

// A stored row that the pop-up does not hold (a port that has gone, a shorter country
// table, the separator) shows no row; the stored value stays as it is.
void SelectStoredRow(QComboBox* popup, qint32 row)
{
    // With 5 rows, 0, 2, 3 and 4 can be selected, while -1, 1 and 5 show no row. Row 1 is the
    // separator.
    const bool holdsRow = row >= 0 && row < popup->count() && row != 1;
    popup->setCurrentIndex(holdsRow ? row : -1);
}

} // namespace

void PreferencesWD::RefreshPreferences()
{
    ExceptionHandler::Guarded("PreferencesWD.RefreshPreferences", [&] {
        ChangeFromCode = true;
        // The location below is a live reference. A handler that stored during the load could
        // overwrite values not yet read with those of the previous location.
        ChangeFromOpen = true;
        const Location& location = Edited();

        DoNotShowInDockCHK->setChecked(location.DoNotShowInDock);
        dblClickListCHK->setChecked(location.dblClickDial);
        HideMainCHK->setChecked(location.AutoHideMain);
        LastNameCHK->setChecked(location.LastNameFirst);
        talkingRDO[0]->setChecked(location.talkingNumbers);
        talkingRDO[1]->setChecked(!location.talkingNumbers);
        LogCallsCHK->setChecked(location.LogCalls);
        LogEventsCHK->setChecked(location.LogEvents);
        pauseiTunesCHK->setChecked(location.pauseiTunesIfPlaying);
        awayiChatCHK->setChecked(location.awayiChatIfConnected);
        awayiChatMessageEDT->setText(location.awayiChatMessage);

        SelectStoredPort(location);
        DialToneCHK->setChecked(location.WaitDialTone);
        NoCallToneCHK->setChecked(location.NoCallTone);
        mobileCHK->setChecked(location.isMobile);
        SoundVolumePOP->setCurrentIndex(location.SoundVolume);
        PulseDialCHK->setChecked(location.PulseDialing);
        ModemPortBusyCHK->setChecked(location.KeepModemPortBusy);
        SoftHangupCHK->setChecked(location.SoftHangup);
        changeVolCHK->setChecked(location.changeVolume);
        volumeSLD->setValue(location.volumeLevel);

        SelectStoredRow(SettingsListPOP, location.SettingsIndex);
        IntCodeEDT->setText(location.IntlCode);
        IntChangeEDT->setText(location.IntlChangePrefix);
        LocalAddEDT->setText(location.LocalAddPrefix);
        LocalCodeEDT->setText(AreaCodes::Text(location.LocalCodes));
        dePrefixCHK->setChecked(location.Deprefix);
        AddLocalCHK->setChecked(location.AddLocalPrefix);
        StripLocalCHK->setChecked(location.StripLocalCode);

        // Without a Dock icon the status menu is the only way into the program: the Dock
        // box keeps the menu on, also for settings stored otherwise.
        const bool unreachable = location.DoNotShowInDock && !location.showMenu;
        showMenuCHK->setChecked(location.showMenu || location.DoNotShowInDock);
        groupMenuCHK->setChecked(location.MenuShowGroups);
        alphaMenuCHK->setChecked(location.AlphaMenu);
        TelvantaMenuCHK->setChecked(location.MenuShowTelvanta);
        DialClipMenuCHK->setChecked(location.MenuShowDialClip);
        DialClipHotKeyCHK->setChecked(location.MenuShowDialClipHK);
        DialClipHotKeyEDT->setText(location.MenuDialClipHK);
        HangupHotKeyCHK->setChecked(location.MenuShowHangupHK);
        HangupHotKeyEDT->setText(location.MenuHangupHK);
        CompanyMenuCHK->setChecked(location.MenuShowCompany);
        RecentDialsMenuCHK->setChecked(location.MenuShowRecent);
        RecentNumberEDT->setText(QString::number(location.MenuRecentNumber));
        menuDialNowCHK->setChecked(location.menuActionDial);
        menuShowNumberCHK->setChecked(location.menuActionShow);
        menuCopyClipCHK->setChecked(location.menuActionClip);
        menuShowCardCHK->setChecked(location.menuActionCard);
        menuScheduleCHK->setChecked(location.menuActionSchedule);
        menuSendSMSCHK->setChecked(location.menuActionSMS);

        updateCHK->setChecked(location.AutoCheckSWUpdates);

        // Needed although the handlers apply rules themselves: boxes whose state did not change
        // send no signal, and some rules that did run ignore the show-menu box.
        ApplyLoadedState();
        ChangeFromCode = false;
        // Lowered rather than restored, so it is also down for a caller that had raised it, such
        // as Event_Open.
        ChangeFromOpen = false;

        if (unreachable) {
            Edited().showMenu = true;
            if (EditsCurrentLocation())
                SubsystemServices::Current().RefreshABmenu();
        }
    });
}

void PreferencesWD::ApplyLoadedState()
{
    ApplyDockRule();
    ApplyAwayMessageRule();
    ApplyPortRule();
    ApplyVolumeRule();
    ApplyLocalPrefixRule();
    ApplyAreaCodesRule();
    // The rules read the boxes and not the Location, so they give the right result only once the
    // fields are filled.
    ApplyShowMenuRule();
    RefreshSample();
}

// ---- Keys and focus of single fields -------------------------------------------------

bool PreferencesWD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditField1 && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, this, [this] { EditField1_GotFocus(); });
    } else if (watched == RecentNumberEDT && event->type() == QEvent::FocusOut) {
        // Neither branch consumes the event; it goes on to the base class and the field handles
        // its focus change as usual.
        RecentNumberEDT_LostFocus();
    }
    return ActivateDelegation::WindowDelegate::eventFilter(watched, event);
}
