// The General tab of PreferencesWD: the Dock icon, the Phone Book window's options, how
// letters in numbers are dialled, iTunes and iChat while dialling, and the call log.

#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"

#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "toolkit/SAEditField.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using PreferencesControls::Check;
using PreferencesControls::Label;

// Makes the controls with no signal connected; ConnectGeneralTab uses the pointers and has to run
// afterwards. Most controls are children of the page, but the two radio buttons belong to Canvas1.
void PreferencesWD::CreateGeneralTab(QWidget* page)
{
    dblClickListCHK = Check(page, "dblClickListCHK",
                            QStringLiteral("Double click an item to dial the phone number"),
                            QStringLiteral("With this option enabled, you can double click on an item in the phone book window to dial it."));
    Place(dblClickListCHK, {85, 213, 447, 20});
    HideMainCHK = Check(page, "HideMainCHK", QStringLiteral("Hide window when application is not active"),
                        QStringLiteral("With this option enabled, and Telvanta is not the active application, the Phone Book window will automatically be hidden."));
    Place(HideMainCHK, {85, 239, 447, 20});
    StaticText14 = Label(page, "StaticText14", QStringLiteral("Phone numbers with alphabetic chars:"));
    Place(StaticText14, {65, 300, 467, 20});

    Canvas1 = new QWidget(page);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Place(Canvas1, {80, 320, 452, 51});
    // Radio buttons with the same parent exclude each other, so sharing Canvas1 is what makes
    // these two a pair. Their positions count from its corner: (5, 3) here is (85, 323) on the
    // page.
    talkingRDO[0] = new QRadioButton(QStringLiteral("Translate talking numbers (e.g. 1-800-GO-DEPOT)"), Canvas1);
    talkingRDO[0]->setToolTip(QStringLiteral("Enabling this option tells Telvanta to interpret talking numbers used in some countries."));
    talkingRDO[0]->setGeometry(5, 3, 441, 20);
    talkingRDO[1] = new QRadioButton(QStringLiteral("Only dial \"ABCD\" touch-tones"), Canvas1);
    talkingRDO[1]->setToolTip(QStringLiteral("Tell Telvanta to interpret the ABCD touch tones. Only used in rare cases."));
    talkingRDO[1]->setGeometry(5, 26, 441, 20);
    talkingRDO[0]->setObjectName(QStringLiteral("talkingRDO0"));
    talkingRDO[1]->setObjectName(QStringLiteral("talkingRDO1"));

    StaticText15 = Label(page, "StaticText15", QStringLiteral("Phone Book window:"));
    Place(StaticText15, {65, 189, 467, 20});
    StaticText18 = Label(page, "StaticText18", QStringLiteral("Application"));
    Place(StaticText18, {65, 122, 467, 20});
    DoNotShowInDockCHK = Check(page, "DoNotShowInDockCHK", QStringLiteral("Do not show the Telvanta dock icon"),
                               QStringLiteral("Hide/Show the dock icon to execute Telvanta in the background or as a traditional application."));
    Place(DoNotShowInDockCHK, {85, 146, 447, 20});
    StaticText20 = Label(page, "StaticText20",
                         QStringLiteral("(this option will take effect after restarting Telvanta)"),
                         Qt::AlignLeft, true);
    Place(StaticText20, {108, 164, 424, 20});
    LastNameCHK = Check(page, "LastNameCHK", QStringLiteral("Show entries as Last Name/First Name"),
                        QStringLiteral("Invert the standard sorting of contacts."));
    Place(LastNameCHK, {85, 265, 447, 20});
    StaticText19 = Label(page, "StaticText19", QStringLiteral("Logging"));
    Place(StaticText19, {65, 487, 467, 20});
    LogEventsCHK = Check(page, "LogEventsCHK", QStringLiteral("Log additional events"),
                         QStringLiteral("Trace additional events to the Telvanta log. Include hangups, busy, location switching and errors."));
    Place(LogEventsCHK, {265, 511, 262, 20});
    LogCallsCHK = Check(page, "LogCallsCHK", QStringLiteral("Log all calls"),
                        QStringLiteral("Trace all calls to the Telvanta log."));
    Place(LogCallsCHK, {85, 511, 168, 20});
    StaticText23 = Label(page, "StaticText23", QStringLiteral("Actions to perform when dialing:"));
    Place(StaticText23, {65, 381, 467, 20});
    pauseiTunesCHK = Check(page, "pauseiTunesCHK", QStringLiteral("Pause/Resume iTunes if playing"),
                           QStringLiteral("Put iTunes in pause state while dialing and then ask you to resume playing when the call ends."));
    Place(pauseiTunesCHK, {85, 405, 447, 20});
    awayiChatCHK = Check(page, "awayiChatCHK", QStringLiteral("Set/Reset iChat status to Away/Available if connected"),
                         QStringLiteral("If iChat is open and connected, this option automatically sets your status to Away and asks you to reset the status to Available when the call ends."));
    Place(awayiChatCHK, {85, 429, 447, 20});
    StaticText26 = Label(page, "StaticText26", QStringLiteral("Away Message:"));
    Place(StaticText26, {108, 452, 100, 20});
    // Label and field start disabled to match the unticked checkbox. Setting an unticked box to
    // false sends no toggled signal, so ApplyAwayMessageRule would not be called from there to
    // grey them.
    StaticText26->setEnabled(false);
    awayiChatMessageEDT = new SAEditField(page);
    awayiChatMessageEDT->setObjectName(QStringLiteral("awayiChatMessageEDT"));
    awayiChatMessageEDT->setToolTip(QStringLiteral("This is the custom Away message displayed by iChat. Leave it blank to have iChat just display Away."));
    Place(awayiChatMessageEDT, {206, 451, 237, 22});
    StaticText26->setBuddy(awayiChatMessageEDT);
    awayiChatMessageEDT->setEnabled(false);

    // Keyboard order of the tab.
    setTabOrder(dblClickListCHK, HideMainCHK);
    // Each call links its second widget behind its first, so the sequence of the calls matters. It
    // does not follow the layout: the Dock option stands at the top of the tab but comes after the
    // radio buttons.
    setTabOrder(HideMainCHK, talkingRDO[0]);
    setTabOrder(talkingRDO[0], talkingRDO[1]);
    setTabOrder(talkingRDO[1], DoNotShowInDockCHK);
    setTabOrder(DoNotShowInDockCHK, LastNameCHK);
    setTabOrder(LastNameCHK, LogEventsCHK);
    setTabOrder(LogEventsCHK, LogCallsCHK);
    setTabOrder(LogCallsCHK, pauseiTunesCHK);
    setTabOrder(pauseiTunesCHK, awayiChatCHK);
    setTabOrder(awayiChatCHK, awayiChatMessageEDT);
}

// toggled and textChanged also fire when code sets a control, so the handlers have to tell such
// changes from the user's before they store. The lambdas drop the new value, and each handler
// reads the control itself.
void PreferencesWD::ConnectGeneralTab()
{
    connect(DoNotShowInDockCHK, &QCheckBox::toggled, this, [this] { DoNotShowInDockCHK_Action(); });
    connect(dblClickListCHK, &QCheckBox::toggled, this, [this] { dblClickListCHK_Action(); });
    connect(HideMainCHK, &QCheckBox::toggled, this, [this] { HideMainCHK_Action(); });
    connect(LastNameCHK, &QCheckBox::toggled, this, [this] { LastNameCHK_Action(); });
    // Switching from one radio button to the other sends two signals, one for the button going off
    // and one for the button going on, so talkingRDO_Action runs twice for one click.
    connect(talkingRDO[0], &QRadioButton::toggled, this, [this] { talkingRDO_Action(0); });
    connect(talkingRDO[1], &QRadioButton::toggled, this, [this] { talkingRDO_Action(1); });
    connect(pauseiTunesCHK, &QCheckBox::toggled, this, [this] { pauseiTunesCHK_Action(); });
    connect(awayiChatCHK, &QCheckBox::toggled, this, [this] { awayiChatCHK_Action(); });
    connect(awayiChatMessageEDT, &QLineEdit::textChanged, this, [this] { awayiChatMessageEDT_TextChange(); });
    connect(LogCallsCHK, &QCheckBox::toggled, this, [this] { LogCallsCHK_Action(); });
    connect(LogEventsCHK, &QCheckBox::toggled, this, [this] { LogEventsCHK_Action(); });
}

// Keeps the rule that a hidden Dock icon goes with a ticked menu option: showMenuCHK is ticked and
// locked as long as the icon is off. Turning the icon back on only unlocks the box; it stays
// ticked until the user changes it.
void PreferencesWD::ApplyDockRule()
{
    if (DoNotShowInDockCHK->isChecked()) {
        showMenuCHK->setEnabled(false);
        showMenuCHK->setChecked(true);
    } else {
        showMenuCHK->setEnabled(true);
    }
}

// Only the enabled state follows the checkbox. A message already typed stays in the field and in
// the location when the option is turned off.
void PreferencesWD::ApplyAwayMessageRule()
{
    StaticText26->setEnabled(awayiChatCHK->isChecked());
    awayiChatMessageEDT->setEnabled(awayiChatCHK->isChecked());
}

// The rule for the menu option is applied before StoreCheck, so the two boxes agree even when
// StoreCheck returns false and the rest is skipped.
void PreferencesWD::DoNotShowInDockCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.DoNotShowInDockCHK.Action", [&] {
        ApplyDockRule();
        if (!StoreCheck(&Location::DoNotShowInDock, DoNotShowInDockCHK))
            return;
        // The window may be editing a location other than the current one, and that one must not
        // change how the running application is set up. LSUIElement is the macOS setting for an
        // application without a Dock icon; it is read at launch, which is why the label speaks of
        // restarting.
        if (EditsCurrentLocation())
            Preferences::SetLSUIElement(DoNotShowInDockCHK->isChecked());
    });
}

void PreferencesWD::dblClickListCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.dblClickListCHK.Action", [&] {
        // Storing is all that happens; unlike the two options below, nothing is passed on to an
        // open Phone Book window.
        StoreCheck(&Location::dblClickDial, dblClickListCHK);
    });
}

// Stores the option and, when the edited location is the current one, passes it on to the Phone
// Book window at once. If that window is closed, only the location is changed.
void PreferencesWD::HideMainCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.HideMainCHK.Action", [&] {
        if (!StoreCheck(&Location::AutoHideMain, HideMainCHK))
            return;
        SubsystemServices& services = SubsystemServices::Current();
        if (EditsCurrentLocation() && services.isMainWDOpen())
            services.SetPhoneBookHideOnSuspend(Edited().AutoHideMain);
    });
}

// The name order shows in two places, the Phone Book window and a menu. Both are refreshed only
// when the edited location is the current one, since another location's order is not on display.
void PreferencesWD::LastNameCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.LastNameCHK.Action", [&] {
        if (!StoreCheck(&Location::LastNameFirst, LastNameCHK))
            return;
        if (!EditsCurrentLocation())
            return;
        SubsystemServices& services = SubsystemServices::Current();
        // Only the view depends on the window being open; the menu is refreshed in either case.
        if (services.isMainWDOpen())
            services.UpdatePhoneBookView();
        services.RefreshABmenu();
    });
}

// Serves both radio buttons and ignores which of them called. Two buttons share one flag: true
// means talking numbers are translated, false means only the "ABCD" tones are dialled.
void PreferencesWD::talkingRDO_Action(qint32)
{
    ExceptionHandler::Guarded("PreferencesWD.talkingRDO().Action", [&] {
        // Reading the first button is enough, as the two exclude each other. Of the two calls a
        // click causes, the last one leaves the final state in the location.
        if (!ChangeFromOpen)
            Edited().talkingNumbers = talkingRDO[0]->isChecked();
    });
}

void PreferencesWD::pauseiTunesCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.pauseiTunesCHK.Action", [&] {
        StoreCheck(&Location::pauseiTunesIfPlaying, pauseiTunesCHK);
    });
}

void PreferencesWD::awayiChatCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.awayiChatCHK.Action", [&] {
        StoreCheck(&Location::awayiChatIfConnected, awayiChatCHK);
        // Runs whatever StoreCheck returned, so the message field also follows a tick that code
        // has set.
        ApplyAwayMessageRule();
    });
}

// Stores the text at each change, without waiting for the field to lose focus. StoreCheck takes a
// checkbox, so the test of ChangeFromOpen is made here. An empty text is stored as it is.
void PreferencesWD::awayiChatMessageEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.awayiChatMessageEDT.TextChange", [&] {
        if (!ChangeFromOpen)
            Edited().awayiChatMessage = awayiChatMessageEDT->text();
    });
}

// The two logging options are stored separately, and neither greys or changes the other.
void PreferencesWD::LogCallsCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.LogCallsCHK.Action", [&] {
        StoreCheck(&Location::LogCalls, LogCallsCHK);
    });
}

void PreferencesWD::LogEventsCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.LogEventsCHK.Action", [&] {
        StoreCheck(&Location::LogEvents, LogEventsCHK);
    });
}
