// The Dial Rules tab of PreferencesWD: the country pop-up with the country code and the two
// prefixes, de-prefixing, the local area codes with their two rules, the additional
// prefixes sheet and the sample dial string.

#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"

#include "platform/desktop/HelpBook.h"
#include "platform/sound/SystemBeep.h"
#include "prefswindow/PreferencesRules.h"
#include "prefswindow/PreferencesSheets.h"
#include "settings/AreaCodes.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/ChoicePopup.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/PhoneLimitedEditField.h"
#include "toolkit/SystemFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using PreferencesControls::Check;
using PreferencesControls::Label;
using PreferencesControls::SetAllEnabled;

namespace {

// Field can be any widget type that is built from a parent alone. The caller has to name it, as in
// MakeField<PhoneEditField>, since it can't be deduced from the arguments. The parent owns the
// result.
template <typename Field>
Field* MakeField(QWidget* parent, const char* name, const QString& helpTag)
{
    auto* field = new Field(parent);
    field->setObjectName(QLatin1StringView(name));
    field->setToolTip(helpTag);
    return field;
}

} // namespace

// Makes the controls while no signal is connected yet, so the texts set here reach no handler.
// ConnectDialRulesTab uses the pointers and must run afterwards; the first sample then comes from
// EditField1_Open.
void PreferencesWD::CreateDialRulesTab(QWidget* page)
{
    dePrefixCHK = Check(page, "dePrefixCHK",
                        QStringLiteral("De-prefix numbers starting with international dial prefix (+)"),
                        QStringLiteral("This rule permits Telvanta to automatically convert phone numbers stored in international absolute form in a format suitable for dialing on standard ground phone lines. (e.g: +1-321-1234567 will convert to 0013211234567). See Telvanta help for more info."));
    Place(dePrefixCHK, {65, 293, 467, 20});
    StaticText4 = Label(page, "StaticText4", QStringLiteral("Country settings for:"), Qt::AlignRight);
    Place(StaticText4, {61, 122, 135, 20});
    SettingsListPOP = new ChoicePopup(page);
    SettingsListPOP->setObjectName(QStringLiteral("SettingsListPOP"));
    SettingsListPOP->setToolTip(QStringLiteral("Select your country to automatically load predefined settings."));
    // Custom has to stay row 0: SettingsListPOP_Change treats that row as the one with no tag to
    // load.
    SettingsListPOP->addItem(QStringLiteral("Custom"));
    Place(SettingsListPOP, {200, 122, 243, 20});
    StaticText2 = Label(page, "StaticText2", QStringLiteral("My International Country Code is: +"));
    Place(StaticText2, {88, 154, 225, 20});
    IntCodeEDT = MakeField<PhoneLimitedEditField>(page, "IntCodeEDT",
        QStringLiteral("This is the international phone code assigned to your country (e.g: 1=USA, 33=France, 49=Germany, 39=Italy)"));
    Place(IntCodeEDT, {318, 154, 71, 22});
    StaticText7 = Label(page, "StaticText7", QStringLiteral("My International Prefix (for foreign calls) is:"));
    Place(StaticText7, {88, 186, 276, 20});
    IntChangeEDT = MakeField<PhoneLimitedEditField>(page, "IntChangeEDT",
        QStringLiteral("This is the prefix needed by your country standards to be used for international dialing (eg: 011=USA, 00=France-Germany-Italy)"));
    Place(IntChangeEDT, {365, 185, 78, 22});
    StaticText5 = Label(page, "StaticText5", QStringLiteral("My Local Area Prefix (for national calls) is:"));
    Place(StaticText5, {88, 218, 271, 20});
    LocalAddEDT = MakeField<PhoneLimitedEditField>(page, "LocalAddEDT",
        QStringLiteral("This is the prefix needed by your country standards to be used for long distance (national) dialing (eg: 1=USA, 0=France-Germany, NONE=Italy)."));
    Place(LocalAddEDT, {365, 217, 78, 22});
    StaticText3 = Label(page, "StaticText3", QStringLiteral("My Local Area Codes are:"));
    Place(StaticText3, {88, 250, 163, 20});
    LocalCodeEDT = MakeField<AreaCodesLimitedField>(page, "LocalCodeEDT",
        QStringLiteral("This field accommodates your local area code. If your area has more than one code please insert codes separated by spaces."));
    Place(LocalCodeEDT, {258, 249, 185, 22});
    StaticText8 = Label(page, "StaticText8", QStringLiteral("(separated by spaces)"), Qt::AlignLeft, true);
    Place(StaticText8, {88, 264, 137, 20});
    AddLocalCHK = Check(page, "AddLocalCHK", QStringLiteral("Add local area prefix"),
                        QStringLiteral("This rule permits Telvanta to automatically add local area prefix to numbers outside your local area. See the Telvanta Help for more info."));
    Place(AddLocalCHK, {65, 319, 156, 20});
    AddLocal3TXT = Label(page, "AddLocal3TXT", QStringLiteral("area code(s) different from"));
    Place(AddLocal3TXT, {85, 336, 171, 20});
    StripLocalCHK = Check(page, "StripLocalCHK", QStringLiteral("Strip local area code from numbers starting with"),
                          QStringLiteral("This rule permits Telvanta to automatically strip local area code(s) from numbers in your local area. See the Telvanta Help for more info."));
    Place(StripLocalCHK, {65, 359, 331, 20});
    // "%1" and "%2" are only stand-by texts and are not filled through arg(): ApplyLocalPrefixRule
    // replaces this one whole, and ApplyAreaCodesRule does so for the two "%2" labels.
    AddLocal1TXT = Label(page, "AddLocal1TXT", QStringLiteral("%1"), Qt::AlignHCenter);
    Place(AddLocal1TXT, {219, 319, 37, 20});
    AddLocal2TXT = Label(page, "AddLocal2TXT", QStringLiteral("to numbers starting with"));
    Place(AddLocal2TXT, {259, 319, 273, 20});
    AddLocal4TXT = Label(page, "AddLocal4TXT", QStringLiteral("%2"));
    Place(AddLocal4TXT, {263, 336, 180, 20});
    StripLocalTXT = Label(page, "StripLocalTXT", QStringLiteral("%2"));
    Place(StripLocalTXT, {396, 359, 156, 20});
    GroupBox1 = new QGroupBox(QStringLiteral("Sample"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Place(GroupBox1, {65, 446, 442, 87});
    StaticText21 = Label(page, "StaticText21", QStringLiteral("Type a phone number to test your settings"),
                         Qt::AlignLeft, true);
    Place(StaticText21, {80, 472, 230, 20});
    // Must stay without a buddy: a QLabel that has one takes "&" as a shortcut mark instead of
    // showing it.
    StaticText22 = Label(page, "StaticText22", QString(), Qt::AlignHCenter);
    Place(StaticText22, {80, 500, 411, 20});
    EditField1 = MakeField<PhoneEditField>(page, "EditField1",
        QStringLiteral("Type a sample phone number here to see how it changes, using current settings."));
    EditField1->setFont(SystemFonts::Small(EditField1->font()));
    EditField1->setText(QStringLiteral("123-456-7890"));
    Place(EditField1, {316, 472, 175, 20});
    ShowAddPrefixBTN = PreferencesControls::Button(page, "ShowAddPrefixBTN", QStringLiteral("Additional prefixes…"),
                                                   QStringLiteral("Set additional dialing prefixes."));
    Place(ShowAddPrefixBTN, {65, 400, 174, 20});
    // The group box stands behind the sample's controls.
    GroupBox1->lower();

    StaticText4->setBuddy(SettingsListPOP);
    StaticText2->setBuddy(IntCodeEDT);
    StaticText7->setBuddy(IntChangeEDT);
    StaticText5->setBuddy(LocalAddEDT);
    StaticText3->setBuddy(LocalCodeEDT);
    StaticText21->setBuddy(EditField1);

    // Each call puts its second widget right after its first, so the pairs form one chain and have
    // to stay in this sequence.
    setTabOrder(dePrefixCHK, SettingsListPOP);
    setTabOrder(SettingsListPOP, IntCodeEDT);
    setTabOrder(IntCodeEDT, IntChangeEDT);
    setTabOrder(IntChangeEDT, LocalAddEDT);
    setTabOrder(LocalAddEDT, LocalCodeEDT);
    setTabOrder(LocalCodeEDT, AddLocalCHK);
    setTabOrder(AddLocalCHK, StripLocalCHK);
    setTabOrder(StripLocalCHK, EditField1);
    setTabOrder(EditField1, ShowAddPrefixBTN);
}

// The signals used for the checkboxes, the pop-up and the fields also fire when code changes a
// control, not just the user. That is why the handlers test ChangeFromOpen and ChangeFromCode
// before they store or react.
void PreferencesWD::ConnectDialRulesTab()
{
    connect(dePrefixCHK, &QCheckBox::toggled, this, [this] { dePrefixCHK_Action(); });
    connect(SettingsListPOP, &QComboBox::currentIndexChanged, this, [this] { SettingsListPOP_Change(); });
    connect(IntCodeEDT, &QLineEdit::textChanged, this, [this] { IntCodeEDT_TextChange(); });
    connect(IntChangeEDT, &QLineEdit::textChanged, this, [this] { IntChangeEDT_TextChange(); });
    connect(LocalAddEDT, &QLineEdit::textChanged, this, [this] { LocalAddEDT_TextChange(); });
    // A key handler is used beside textChanged because a refused digit has to be caught before it
    // is in the text.
    LocalCodeEDT->SetKeyDownHandler([this](const QString& key) { return LocalCodeEDT_KeyDown(key); });
    connect(LocalCodeEDT, &QLineEdit::textChanged, this, [this] { LocalCodeEDT_TextChange(); });
    connect(AddLocalCHK, &QCheckBox::toggled, this, [this] { AddLocalCHK_Action(); });
    connect(StripLocalCHK, &QCheckBox::toggled, this, [this] { StripLocalCHK_Action(); });
    // Focus has no signal on QLineEdit, so the window watches the field's events itself.
    EditField1->installEventFilter(this);
    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(ShowAddPrefixBTN, &QPushButton::clicked, this, [this] { ShowAddPrefixBTN_Action(); });
}

// Only the typed number and the index m_sl go into the calculation, not the state of the other
// controls. A handler therefore has to write its setting into the location before it calls this,
// or the sample would show the old rule.
void PreferencesWD::RefreshSample()
{
    ExceptionHandler::Guarded("PreferencesWD.RefreshSample", [&] {
        // The label shows the dial string as it is dialled, "&" included.
        StaticText22->setText(PreferencesRules::SampleDialString(EditField1->text(), m_sl));
    });
}

// The rule needs both a prefix to add and area codes to compare with. With prefix "1" and codes
// "321" the five controls are enabled; with an empty prefix they are greyed. Only the enabled
// state changes: the tick and the stored setting stay as they are.
void PreferencesWD::ApplyAddLocalRule()
{
    SetAllEnabled({AddLocalCHK, AddLocal1TXT, AddLocal2TXT, AddLocal3TXT, AddLocal4TXT},
                  !LocalAddEDT->text().isEmpty() && !LocalCodeEDT->text().isEmpty());
}

// Called when the prefix changes. Besides the enabled state it puts the prefix into the caption,
// which then reads, for "1" and "321": Add local area prefix 1 to numbers starting with area
// code(s) different from 321.
void PreferencesWD::ApplyLocalPrefixRule()
{
    ApplyAddLocalRule();
    AddLocal1TXT->setText(LocalAddEDT->text());
}

// Called when the area codes change. Stripping depends on the codes alone, so it can be enabled
// while adding is greyed for want of a prefix. Both captions show the codes exactly as typed, not
// the parsed list that is stored.
void PreferencesWD::ApplyAreaCodesRule()
{
    const QString codes = LocalCodeEDT->text();
    ApplyAddLocalRule();
    SetAllEnabled({StripLocalCHK, StripLocalTXT}, !codes.isEmpty());
    AddLocal4TXT->setText(codes);
    StripLocalTXT->setText(codes);
}

void PreferencesWD::dePrefixCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.dePrefixCHK.Action", [&] {
        // The result of StoreCheck is not needed, as the sample is worked out anew either way.
        StoreCheck(&Location::Deprefix, dePrefixCHK);
        RefreshSample();
    });
}

// Loads the chosen country's three values into the fields and remembers the row. The fields' own
// handlers run during each setText and store the values, so this method writes only SettingsIndex
// itself. Choosing Custom leaves the fields alone and stores 0.
void PreferencesWD::SettingsListPOP_Change()
{
    ExceptionHandler::Guarded("PreferencesWD.SettingsListPOP.Change", [&] {
        const qint32 row = SettingsListPOP->currentIndex();
        // A combo box reports -1 when it has no current row; that must not be stored as a choice.
        if (ChangeFromOpen || row < 0)
            return;
        if (row != 0) {
            const QString tag = SettingsListPOP->itemData(row).toString();
            // Keeps CountryFieldChanged from searching while the fields are half filled. Going
            // from 33, 00, 0 to 1, 011, 1, the first setText leaves 1, 00, 0; a search at that
            // point could move the pop-up away from the row just chosen.
            ChangeFromCode = true;
            IntCodeEDT->setText(PreferencesRules::TagField(tag, 1));
            IntChangeEDT->setText(PreferencesRules::TagField(tag, 2));
            LocalAddEDT->setText(PreferencesRules::TagField(tag, 3));
            ChangeFromCode = false;
        }
        Edited().SettingsIndex = row;
    });
}

// Shared by the three country fields: first turns the pop-up to the row that fits all three texts,
// then stores the text of the one that changed. The search also runs while ChangeFromOpen is set,
// so the pop-up follows the fields then too, but nothing is stored.
void PreferencesWD::CountryFieldChanged(QLineEdit* own, QString Location::*setting)
{
    if (!ChangeFromCode) {
        QStringList tags;
        // The search leaves out rows 0 and 1, so tags[0] belongs to row 2 and tags[3] to row 5.
        // The result goes straight to setCurrentIndex and so has to be a pop-up row, not a
        // position in tags.
        for (int row = 2; row < SettingsListPOP->count(); ++row)
            tags << SettingsListPOP->itemData(row).toString();
        // If the row changes, SettingsListPOP_Change runs before this call returns and stores the
        // new SettingsIndex; if it stays the same, no signal is sent.
        SettingsListPOP->setCurrentIndex(PreferencesRules::MatchingCountryRow(
            tags, IntCodeEDT->text(), IntChangeEDT->text(), LocalAddEDT->text()));
    }
    if (!ChangeFromOpen)
        Edited().*setting = own->text();
}

void PreferencesWD::IntCodeEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.IntCodeEDT.TextChange", [&] {
        CountryFieldChanged(IntCodeEDT, &Location::IntlCode);
        RefreshSample();
    });
}

void PreferencesWD::IntChangeEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.IntChangeEDT.TextChange", [&] {
        CountryFieldChanged(IntChangeEDT, &Location::IntlChangePrefix);
        RefreshSample();
    });
}

void PreferencesWD::LocalAddEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.LocalAddEDT.TextChange", [&] {
        CountryFieldChanged(LocalAddEDT, &Location::LocalAddPrefix);
        // Not tied to ChangeFromOpen, so the caption and the enabled states also follow a prefix
        // that code puts in.
        ApplyLocalPrefixRule();
        RefreshSample();
    });
}

// Refuses the first character of the local prefix where an area code would begin, and explains
// why. Returns false for a key it has no objection to and true once it has beeped and shown the
// alert. With an empty prefix nothing is refused.
bool PreferencesWD::LocalCodeEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("PreferencesWD.LocalCodeEDT.KeyDown", [&] {
        const QString prefix = LocalAddEDT->text().left(1);
        if (prefix.isEmpty() || key.compare(prefix, Qt::CaseInsensitive) != 0)
            return false;
        // A typed key replaces the selection, so the place it would land is the start of the
        // selection, not the cursor, which may be at its end.
        const qint32 start = LocalCodeEDT->hasSelectedText() ? LocalCodeEDT->selectionStart()
                                                             : LocalCodeEDT->cursorPosition();
        // With prefix "1" and "321 " in the field, a 1 typed at position 4 follows a space and is
        // refused; typed at position 2 it follows "2" and passes. Testing for 0 first keeps at()
        // from being asked for index -1.
        if (start != 0 && LocalCodeEDT->text().at(start - 1) != QLatin1Char(' '))
            return false;
        SystemBeep::Current().Beep();
        const qint32 answer = Globals::ShowStandardConfirm(
            0, QStringLiteral("Your local area codes can't start with this digit."),
            QStringLiteral("Please type a local dial code without prefix for local calls outside your area."),
            QStringLiteral("OK"), QString(), QString(), true, 1, 2, false, true);
        // The answer only decides whether the help page opens; the key is refused whatever it is.
        if (answer == 4)
            HelpBook().Open(QStringLiteral("help:anchor=Telvanta112"));
        return true;
    });
}

void PreferencesWD::LocalCodeEDT_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.LocalCodeEDT.TextChange", [&] {
        // The location holds the parsed codes, not the raw text. The captions and the sample below
        // are refreshed even when nothing is stored.
        if (!ChangeFromOpen)
            Edited().LocalCodes = AreaCodes::FromText(LocalCodeEDT->text());
        ApplyAreaCodesRule();
        RefreshSample();
    });
}

void PreferencesWD::AddLocalCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.AddLocalCHK.Action", [&] {
        // Stored before the refresh, because the sample is computed from the location and not from
        // the checkbox.
        StoreCheck(&Location::AddLocalPrefix, AddLocalCHK);
        RefreshSample();
    });
}

void PreferencesWD::StripLocalCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.StripLocalCHK.Action", [&] {
        StoreCheck(&Location::StripLocalCode, StripLocalCHK);
        RefreshSample();
    });
}

// Selects the whole sample so that typing replaces it.
void PreferencesWD::EditField1_GotFocus()
{
    ExceptionHandler::Guarded("PreferencesWD.EditField1.GotFocus", [&] { EditField1->selectAll(); });
}

void PreferencesWD::EditField1_Open()
{
    ExceptionHandler::Guarded("PreferencesWD.EditField1.Open", [&] { RefreshSample(); });
}

// The sample number belongs to no location, so there is nothing to store and no need to test
// ChangeFromOpen.
void PreferencesWD::EditField1_TextChange()
{
    ExceptionHandler::Guarded("PreferencesWD.EditField1.TextChange", [&] { RefreshSample(); });
}

void PreferencesWD::ShowAddPrefixBTN_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.ShowAddPrefixBTN.Action", [&] {
        PreferencesSheets::Current().ShowAdditionalPrefixes(*this);
    });
}
