// The Status Menu tab of PreferencesWD: whether the menu-bar status menu exists, what it
// lists, its two global hot keys, the recent-calls count and what choosing a number does.

#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"

#include "platform/desktop/DisplaySession.h"
#include "platform/keys/HotKeys.h"
#include "platform/sound/SystemBeep.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "shell/SubsystemServices.h"
#include "toolkit/HotKeyLetterField.h"
#include "toolkit/NumberEditField.h"

#include <QCheckBox>
#include <QLabel>
#include <cmath>

using PreferencesControls::Check;
using PreferencesControls::Label;
using PreferencesControls::SetAllEnabled;

// Builds the Status Menu page, links its controls to handlers and keeps the edited Location in
// step with them. A toggled box runs its _Action handler, which stores the flag through StoreCheck
// or StoreAndRebuild and, where other controls depend on the box, reapplies an enabling rule. The
// count and letter fields have key handlers besides their text-change handlers. Filling a control
// while a location loads signals like a user's edit, so the handlers run then too and
// ChangeFromOpen keeps them from storing. m_growth and m_pageOrigin must be set before the page is
// built, and the page before it is connected.
void PreferencesWD::CreateStatusMenuTab(QWidget* page)
{
    showMenuCHK = Check(page, "showMenuCHK", QStringLiteral("Show the Telvanta menu in the main menu bar"),
                        QStringLiteral("Enable or disable the Telvanta menu shown in main menu bar."));
    Place(showMenuCHK, {65, 122, 467, 20});
    alphaMenuCHK = Check(page, "alphaMenuCHK", QStringLiteral("Group contacts alphabetically"),
                         QStringLiteral("Build an alphabetized menu tree to display Address Book contacts in compact form."));
    Place(alphaMenuCHK, {85, 171, 447, 20});
    StaticText6 = Label(page, "StaticText6", QStringLiteral("Selecting an item from the menu:"));
    Place(StaticText6, {85, 373, 447, 20});
    TelvantaMenuCHK = Check(page, "TelvantaMenuCHK", QStringLiteral("Show the \"Phone Book\" menu entry"),
                            QStringLiteral("Show/Hide the Phone Book menu. This is a shortcut to open the Phone Book window."));
    Place(TelvantaMenuCHK, {85, 221, 447, 20});
    DialClipMenuCHK = Check(page, "DialClipMenuCHK", QStringLiteral("Show the \"Dial Clipboard\" menu entry"),
                            QStringLiteral("This option can show/hide the Dial Clipboard command to let Telvanta dial phone numbers from the Mac Clipboard."));
    Place(DialClipMenuCHK, {85, 245, 447, 20});
    CompanyMenuCHK = Check(page, "CompanyMenuCHK", QStringLiteral("Show company name if available"),
                           QStringLiteral("For contacts with the optional company field, show/hide the field content. Contacts defined as company will apply this behavior to the persons' name."));
    Place(CompanyMenuCHK, {85, 196, 447, 20});
    groupMenuCHK = Check(page, "groupMenuCHK", QStringLiteral("Show groups submenus"),
                         QStringLiteral("Enable/Disable Address Book groups in Telvanta menu."));
    Place(groupMenuCHK, {85, 146, 447, 20});
    menuDialNowCHK = Check(page, "menuDialNowCHK", QStringLiteral("Dial the number immediately"),
                           QStringLiteral("This action tells Telvanta to dial a phone number when it's selected from the menu."));
    Place(menuDialNowCHK, {108, 398, 424, 20});
    menuShowNumberCHK = Check(page, "menuShowNumberCHK", QStringLiteral("Show the number in Phone Book"),
                              QStringLiteral("This action tells Telvanta to show a phone number in the Phone Book window when selected from the menu."));
    Place(menuShowNumberCHK, {108, 422, 424, 20});
    menuCopyClipCHK = Check(page, "menuCopyClipCHK", QStringLiteral("Copy the number to Clipboard"),
                            QStringLiteral("This action tells Telvanta to copy the selected phone number to the clipboard when selecting it from the menu."));
    Place(menuCopyClipCHK, {108, 446, 424, 20});
    RecentDialsMenuCHK = Check(page, "RecentDialsMenuCHK", QStringLiteral("Show the \"Recent Calls\" menu entry"),
                               QStringLiteral("Show/Hide the recent calls submenu with the number of calls specified."));
    Place(RecentDialsMenuCHK, {85, 317, 447, 20});
    StaticText16 = Label(page, "StaticText16", QStringLiteral("Remember last"));
    Place(StaticText16, {125, 341, 96, 20});
    RecentNumberEDT = new NumberEditField(page);
    RecentNumberEDT->setObjectName(QStringLiteral("RecentNumberEDT"));
    RecentNumberEDT->setToolTip(QStringLiteral("The number of phone calls to list in the recent calls menu."));
    // Two characters at most, so a count typed here cannot exceed 99.
    RecentNumberEDT->setMaxLength(2);
    RecentNumberEDT->setAlignment(Qt::AlignRight);
    Place(RecentNumberEDT, {226, 340, 38, 22});
    // The field has no caption of its own; as buddy, the label in front of it gives it a name for
    // assistive tools.
    StaticText16->setBuddy(RecentNumberEDT);
    StaticText17 = Label(page, "StaticText17", QStringLiteral("phone numbers"));
    Place(StaticText17, {272, 341, 260, 20});
    menuScheduleCHK = Check(page, "menuScheduleCHK", QStringLiteral("Schedule Dial with iCal…"),
                            QStringLiteral("This action tells Telvanta to set a Scheduled call in iCal."));
    Place(menuScheduleCHK, {108, 494, 424, 20});
    menuSendSMSCHK = Check(page, "menuSendSMSCHK", QStringLiteral("Send SMS with AIM/iChat…"),
                           QStringLiteral("This action tells Telvanta to send and SMS to the selected phone number using iChat."));
    Place(menuSendSMSCHK, {108, 518, 424, 20});
    menuShowCardCHK = Check(page, "menuShowCardCHK", QStringLiteral("Show Card in Address Book"),
                            QStringLiteral("This action tells Telvanta to show the contact card relative to the phone number in Address Book."));
    Place(menuShowCardCHK, {108, 470, 424, 20});
    // The captions name the modifiers that the hot keys are registered with, in the
    // desktop's words; they take more room than three key symbols, so each box is as wide
    // as its caption needs and its letter field follows it at the same distance. The need
    // is counted in points of the usual font, as the places are.
    const QString modifiers = HotKeys::ModifiersText(HotKeys::OptionShiftCommand);
    const auto placePair = [&](QCheckBox* box, QRect boxPlace, HotKeyLetterField* field, QRect fieldPlace) {
        // sizeHint is in real pixels while the places are in points of the usual font, so the
        // width is divided by the growth factor. Rounding up keeps a fraction of a point from
        // clipping the caption.
        const int needs = static_cast<int>(std::ceil(box->sizeHint().width() / m_growth));
        // The box never shrinks below its given width. With a place 175 wide and a need of 210,
        // grown is 35: the box becomes 210 wide and a field at x 286 moves to 321, which keeps the
        // gap of 3. With a need of 160, grown is 0 and both places stay as given.
        const int grown = qMax(boxPlace.width(), needs) - boxPlace.width();
        boxPlace.setWidth(boxPlace.width() + grown);
        Place(box, boxPlace);
        Place(field, fieldPlace.translated(grown, 0));
    };
    // The modifiers are part of the caption, so its length varies with the desktop's wording;
    // placePair must therefore run after the box has its text.
    DialClipHotKeyCHK = Check(page, "DialClipHotKeyCHK", QStringLiteral("Set global hotkey ") + modifiers);
    DialClipHotKeyEDT = new HotKeyLetterField(page);
    DialClipHotKeyEDT->setObjectName(QStringLiteral("DialClipHotKeyEDT"));
    placePair(DialClipHotKeyCHK, {108, 269, 175, 20}, DialClipHotKeyEDT, {286, 268, 25, 22});
    HangupHotKeyCHK = Check(page, "HangupHotKeyCHK", QStringLiteral("Set global hotkey for hang-up ") + modifiers);
    HangupHotKeyEDT = new HotKeyLetterField(page);
    HangupHotKeyEDT->setObjectName(QStringLiteral("HangupHotKeyEDT"));
    placePair(HangupHotKeyCHK, {85, 293, 256, 20}, HangupHotKeyEDT, {346, 291, 25, 22});
    // Where the session has no global keys the choices stay stored for a session that has.
    HotKeySessionNote = Label(page, "HotKeySessionNote",
                              QStringLiteral("Global hot keys need an X11 session."));
    Place(HotKeySessionNote, {85, 546, 447, 20});
    // The note shows just where the hot-key boxes are held disabled for want of global keys;
    // ApplyShowMenuRule later changes only its enabled state, not its visibility.
    HotKeySessionNote->setVisible(!DisplaySession::HasGlobalHotKeys());
    // Each letter field is read with the caption of the box it completes.
    DialClipHotKeyEDT->setAccessibleName(DialClipHotKeyCHK->text());
    HangupHotKeyEDT->setAccessibleName(HangupHotKeyCHK->text());
}

// Runs once, after the pages are built, so creating the controls triggers no handler. toggled is
// used rather than clicked, so setChecked in RefreshPreferences also reaches the handlers whenever
// it changes a box.
void PreferencesWD::ConnectStatusMenuTab()
{
    connect(showMenuCHK, &QCheckBox::toggled, this, [this] { showMenuCHK_Action(); });
    connect(groupMenuCHK, &QCheckBox::toggled, this, [this] { groupMenuCHK_Action(); });
    connect(alphaMenuCHK, &QCheckBox::toggled, this, [this] { alphaMenuCHK_Action(); });
    connect(CompanyMenuCHK, &QCheckBox::toggled, this, [this] { CompanyMenuCHK_Action(); });
    connect(TelvantaMenuCHK, &QCheckBox::toggled, this, [this] { TelvantaMenuCHK_Action(); });
    connect(DialClipMenuCHK, &QCheckBox::toggled, this, [this] { DialClipMenuCHK_Action(); });
    connect(DialClipHotKeyCHK, &QCheckBox::toggled, this, [this] { DialClipHotKeyCHK_Action(); });
    connect(HangupHotKeyCHK, &QCheckBox::toggled, this, [this] { HangupHotKeyCHK_Action(); });
    connect(RecentDialsMenuCHK, &QCheckBox::toggled, this, [this] { RecentDialsMenuCHK_Action(); });
    connect(menuDialNowCHK, &QCheckBox::toggled, this, [this] { menuDialNowCHK_Action(); });
    connect(menuShowNumberCHK, &QCheckBox::toggled, this, [this] { menuShowNumberCHK_Action(); });
    connect(menuCopyClipCHK, &QCheckBox::toggled, this, [this] { menuCopyClipCHK_Action(); });
    connect(menuShowCardCHK, &QCheckBox::toggled, this, [this] { menuShowCardCHK_Action(); });
    connect(menuScheduleCHK, &QCheckBox::toggled, this, [this] { menuScheduleCHK_Action(); });
    connect(menuSendSMSCHK, &QCheckBox::toggled, this, [this] { menuSendSMSCHK_Action(); });
    // The key handler judges a key before it becomes text and answers true when it has refused it
    // with a beep; what does become text is then handled by the textChanged connection.
    RecentNumberEDT->SetKeyDownHandler([this](const QString& key) { return RecentNumberEDT_KeyDown(key); });
    // QLineEdit has no signal for losing focus with an empty text as such, so the window watches
    // the field's events: eventFilter calls RecentNumberEDT_LostFocus on FocusOut.
    RecentNumberEDT->installEventFilter(this);
    connect(RecentNumberEDT, &QLineEdit::textChanged, this, [this] { RecentNumberEDT_TextChange(); });
    DialClipHotKeyEDT->SetKeyDownHandler([this](const QString& key) { return DialClipHotKeyEDT_KeyDown(key); });
    HangupHotKeyEDT->SetKeyDownHandler([this](const QString& key) { return HangupHotKeyEDT_KeyDown(key); });
    connect(DialClipHotKeyEDT, &QLineEdit::textChanged, this, [this] { DialClipHotKeyEDT_TextChange(); });
    connect(HangupHotKeyEDT, &QLineEdit::textChanged, this, [this] { HangupHotKeyEDT_TextChange(); });
}

// ---- Enabling rules ------------------------------------------------------------------

void PreferencesWD::ApplyShowMenuRule()
{
    // With the menu off, the rest of the page is disabled in one go and the dependent rules are
    // skipped, as they would enable controls again from their own boxes. The checks themselves
    // stay, so turning the menu back on restores the earlier choices.
    if (!showMenuCHK->isChecked()) {
        SetAllEnabled({groupMenuCHK, alphaMenuCHK, CompanyMenuCHK, TelvantaMenuCHK, DialClipMenuCHK,
                       DialClipHotKeyCHK, DialClipHotKeyEDT, HangupHotKeyCHK, HangupHotKeyEDT,
                       HotKeySessionNote, RecentDialsMenuCHK, StaticText16, RecentNumberEDT, StaticText17, StaticText6,
                       menuDialNowCHK, menuShowNumberCHK, menuCopyClipCHK, menuShowCardCHK,
                       menuScheduleCHK, menuSendSMSCHK},
                      false);
        return;
    }
    // These depend on nothing but the menu being on. The hot-key and recent-calls controls are
    // left to the rules below, because each also depends on a box of its own or on the session.
    SetAllEnabled({groupMenuCHK, alphaMenuCHK, CompanyMenuCHK, TelvantaMenuCHK, DialClipMenuCHK,
                   HotKeySessionNote},
                  true);
    ApplyDialClipMenuRule();
    // Unlike the Dial Clipboard hot key, hang-up has no menu entry it depends on, so the session
    // alone decides here.
    HangupHotKeyCHK->setEnabled(DisplaySession::HasGlobalHotKeys());
    ApplyHangupHotKeyRule();
    RecentDialsMenuCHK->setEnabled(true);
    ApplyRecentDialsRule();
    SetAllEnabled({StaticText6, menuDialNowCHK, menuShowNumberCHK, menuCopyClipCHK, menuShowCardCHK,
                   menuScheduleCHK, menuSendSMSCHK},
                  true);
}

void PreferencesWD::ApplyDialClipMenuRule()
{
    // The hot key belongs to the Dial Clipboard entry: without the entry both its box and its
    // letter field are disabled. Neither this rule nor the ones below look at showMenuCHK, so
    // after a load ApplyShowMenuRule has to have the last word.
    DialClipHotKeyCHK->setEnabled(DialClipMenuCHK->isChecked() && DisplaySession::HasGlobalHotKeys());
    if (DialClipMenuCHK->isChecked())
        ApplyDialClipHotKeyRule();
    else
        DialClipHotKeyEDT->setEnabled(false);
}

void PreferencesWD::ApplyDialClipHotKeyRule()
{
    // The session is tested again because the box can be checked while disabled: a choice stored
    // in an X11 session loads as checked elsewhere, and the letter field must stay disabled all
    // the same.
    DialClipHotKeyEDT->setEnabled(DialClipHotKeyCHK->isChecked() && DisplaySession::HasGlobalHotKeys());
}

void PreferencesWD::ApplyHangupHotKeyRule()
{
    HangupHotKeyEDT->setEnabled(HangupHotKeyCHK->isChecked() && DisplaySession::HasGlobalHotKeys());
}

void PreferencesWD::ApplyRecentDialsRule()
{
    // The two labels are the words around the number, "Remember last" and "phone numbers", so they
    // are dimmed together with the field.
    SetAllEnabled({StaticText16, RecentNumberEDT, StaticText17}, RecentDialsMenuCHK->isChecked());
}

// ---- Boxes ---------------------------------------------------------------------------

void PreferencesWD::StoreAndRebuild(bool Location::*setting, const QCheckBox* box)
{
    // StoreCheck answers false while a location is being loaded, so filling the boxes causes no
    // run of menu rebuilds. An edit to a location other than the current one is stored but leaves
    // the live menu alone, since that menu reflects the current location.
    if (StoreCheck(setting, box) && EditsCurrentLocation())
        SubsystemServices::Current().RefreshABmenu();
}

void PreferencesWD::showMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.showMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::showMenu, showMenuCHK);
        // Runs even when nothing was stored, so the page follows the box during a load as well.
        ApplyShowMenuRule();
    });
}

void PreferencesWD::groupMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.groupMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowGroups, groupMenuCHK);
    });
}

void PreferencesWD::alphaMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.alphaMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::AlphaMenu, alphaMenuCHK);
    });
}

void PreferencesWD::CompanyMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.CompanyMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowCompany, CompanyMenuCHK);
    });
}

void PreferencesWD::TelvantaMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.TelvantaMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowTelvanta, TelvantaMenuCHK);
    });
}

void PreferencesWD::DialClipMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.DialClipMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowDialClip, DialClipMenuCHK);
        // Applies the rule for the hot-key box and, through it, for the letter field; the stored
        // hot-key flag and letter are not touched by hiding the entry.
        ApplyDialClipMenuRule();
    });
}

void PreferencesWD::DialClipHotKeyCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.DialClipHotKeyCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowDialClipHK, DialClipHotKeyCHK);
        ApplyDialClipHotKeyRule();
    });
}

void PreferencesWD::HangupHotKeyCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.HangupHotKeyCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowHangupHK, HangupHotKeyCHK);
        ApplyHangupHotKeyRule();
    });
}

void PreferencesWD::RecentDialsMenuCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.RecentDialsMenuCHK.Action", [&] {
        StoreAndRebuild(&Location::MenuShowRecent, RecentDialsMenuCHK);
        ApplyRecentDialsRule();
    });
}

void PreferencesWD::menuDialNowCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuDialNowCHK.Action", [&] {
        // The six action boxes use StoreCheck alone: they decide what choosing a number does, not
        // what the menu lists, so no rebuild is needed. No handler clears another box, so several
        // actions can be on together.
        StoreCheck(&Location::menuActionDial, menuDialNowCHK);
    });
}

void PreferencesWD::menuShowNumberCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuShowNumberCHK.Action", [&] {
        StoreCheck(&Location::menuActionShow, menuShowNumberCHK);
    });
}

void PreferencesWD::menuCopyClipCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuCopyClipCHK.Action", [&] {
        StoreCheck(&Location::menuActionClip, menuCopyClipCHK);
    });
}

void PreferencesWD::menuShowCardCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuShowCardCHK.Action", [&] {
        StoreCheck(&Location::menuActionCard, menuShowCardCHK);
    });
}

void PreferencesWD::menuScheduleCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuScheduleCHK.Action", [&] {
        StoreCheck(&Location::menuActionSchedule, menuScheduleCHK);
    });
}

void PreferencesWD::menuSendSMSCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.menuSendSMSCHK.Action", [&] {
        StoreCheck(&Location::menuActionSMS, menuSendSMSCHK);
    });
}

// ---- The recent-calls count ----------------------------------------------------------

bool PreferencesWD::RecentNumberEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PreferencesWD.RecentNumberEDT.KeyDown", [&] {
        // The place where the typed character would land: a selection is replaced from its start,
        // otherwise the cursor counts.
        const qint32 start = RecentNumberEDT->hasSelectedText() ? RecentNumberEDT->selectionStart()
                                                                : RecentNumberEDT->cursorPosition();
        // A zero typed at the front is refused, as a count does not start with one. With "10"
        // fully selected, start is 0 and "0" is refused; with the cursor behind the "1", start is
        // 1 and "0" passes.
        if (key == QLatin1String("0") && start == 0) {
            SystemBeep::Current().Beep();
            return true;
        }
        return false;
    });
}

void PreferencesWD::RecentNumberEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.RecentNumberEDT.TextChange", [&] {
        // Each change is stored at once. An empty field gives 0 from toInt, so clearing the field
        // to type a new number stores 0 for the moment; RecentNumberEDT_LostFocus ends that state.
        if (!ChangeFromOpen)
            Edited().MenuRecentNumber = RecentNumberEDT->text().toInt();
    });
}

void PreferencesWD::RecentNumberEDT_LostFocus()
{
    ExceptionHandler::Guarded("PreferencesWD.RecentNumberEDT.LostFocus", [&] {
        // Setting the text emits textChanged, so RecentNumberEDT_TextChange also stores the 10;
        // nothing needs to be written to the Location here.
        if (RecentNumberEDT->text().isEmpty())
            RecentNumberEDT->setText(QStringLiteral("10"));
    });
}

// ---- The hot-key letters -------------------------------------------------------------

bool PreferencesWD::HotKeyKeyDown(const QString& key, const QString& otherLetter)
{
    // Case is ignored, so with "D" on the other hot key both "d" and "D" are refused. An empty
    // otherLetter refuses no typed letter.
    if (key.compare(otherLetter, Qt::CaseInsensitive) == 0) {
        SystemBeep::Current().Beep();
        return true;
    }
    return false;
}

void PreferencesWD::HotKeyTextChange(QLineEdit* field, QString Location::*setting,
                                     const QString& otherLetter)
{
    // An emptied field stores nothing: the previous letter stays in the Location while the user
    // picks a new one, which is why OtherLetter falls back on the stored letter.
    const QString letter = field->text();
    // One letter serves one hot key: a pasted letter of the other one is not stored.
    if (ChangeFromOpen || letter.isEmpty() || letter.compare(otherLetter, Qt::CaseInsensitive) == 0)
        return;
    // The setting pointer chooses which of the two letters is written, so both fields share this
    // code. The letter is stored in the case the field holds.
    Edited().*setting = letter;
    if (EditsCurrentLocation())
        SubsystemServices::Current().RefreshABmenu();
}

namespace {

// The other hot key's letter: the one its field shows or, while that field is empty, the
// one stored for it, so both hot keys never end up on one letter.
QString OtherLetter(const QLineEdit* otherField, const QString& storedLetter)
{
    // If the hang-up field has just been cleared but "H" is still stored for it, "h" in the Dial
    // Clipboard field counts as taken.
    return otherField->text().isEmpty() ? storedLetter : otherField->text();
}

} // namespace

// Each field is checked against the other one, so the arguments here and in
// HangupHotKeyEDT_KeyDown must stay crossed; a field compared with its own letter would refuse
// that letter being typed again.
bool PreferencesWD::DialClipHotKeyEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PreferencesWD.DialClipHotKeyEDT.KeyDown", [&] {
        return HotKeyKeyDown(key, OtherLetter(HangupHotKeyEDT, Edited().MenuHangupHK));
    });
}

void PreferencesWD::DialClipHotKeyEDT_TextChange()
{
    // During a load the other field may still show the previous location's letter. The comparison
    // is harmless then, because HotKeyTextChange returns on ChangeFromOpen before it stores
    // anything.
    ExceptionHandler::Guarded("PreferencesWD.DialClipHotKeyEDT.TextChange", [&] {
        HotKeyTextChange(DialClipHotKeyEDT, &Location::MenuDialClipHK,
                         OtherLetter(HangupHotKeyEDT, Edited().MenuHangupHK));
    });
}

bool PreferencesWD::HangupHotKeyEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PreferencesWD.HangupHotKeyEDT.KeyDown", [&] {
        return HotKeyKeyDown(key, OtherLetter(DialClipHotKeyEDT, Edited().MenuDialClipHK));
    });
}

void PreferencesWD::HangupHotKeyEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.HangupHotKeyEDT.TextChange", [&] {
        // Passes the mirror image of DialClipHotKeyEDT_TextChange: the hang-up letter is written,
        // the Dial Clipboard letter is the one to avoid.
        HotKeyTextChange(HangupHotKeyEDT, &Location::MenuHangupHK,
                         OtherLetter(DialClipHotKeyEDT, Edited().MenuDialClipHK));
    });
}
