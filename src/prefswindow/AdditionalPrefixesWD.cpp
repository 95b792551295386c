/*
 * Builds a sheet with four rows of paired edit fields, loads them from the location the
 * preferences window is editing, and writes each text change straight back into it. The
 * constructor creates the controls before it loads them, since loading fills the fields. A change
 * travels from a field's textChanged signal through that field's handler to Store, which assigns
 * the text to the matching Location member. Closing ends in done, which gives up the shared slot
 * for the open sheet and then has the host refresh its sample.
 */
#include "prefswindow/AdditionalPrefixesWD.h"

#include "prefswindow/PreferencesSheetHost.h"
#include "prefswindow/SheetControls.h"
#include "settings/Preferences.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/PhoneLimitedEditField.h"
#include "toolkit/SystemFonts.h"

#include <QPushButton>

using SheetControls::Label;

namespace {

// The slot for the one open sheet. It is returned by reference so that Instance can fill it and
// done can clear it. A QPointer turns null when its object is destroyed, so a sheet deleted along
// with its parent window leaves nothing stale here.
QPointer<AdditionalPrefixesWD>& OpenSheet()
{
    static QPointer<AdditionalPrefixesWD> sheet;
    return sheet;
}

// Left edges of the two field columns and tops of the four rows, as laid out before FontGrowth
// runs. Fields are 98 wide and 22 high, so the first column ends at 320, 12 short of the second,
// and rows 32 apart leave gaps of 10.
constexpr int BeforeColumn = 222;
constexpr int AfterColumn = 332;
constexpr int RowTops[] = {114, 146, 178, 210};

} // namespace

// Returns the sheet in the slot unchanged, with its fields as they stand; host is used only when a
// new sheet has to be made.
AdditionalPrefixesWD* AdditionalPrefixesWD::Instance(PreferencesSheetHost& host)
{
    QPointer<AdditionalPrefixesWD>& sheet = OpenSheet();
    if (!sheet)
        sheet = new AdditionalPrefixesWD(host);
    return sheet;
}

// The parent is also kept as a guarded pointer in window, because Event_Close must be able to tell
// whether it still exists. Event_Open comes last: it writes into fields that are null until
// CreateControls has run.
AdditionalPrefixesWD::AdditionalPrefixesWD(PreferencesSheetHost& host)
    : QDialog(host.SheetParent())
    , host(host)
    , window(host.SheetParent())
{
    CreateControls();
    EscapeKey::Runs(*this, [this] { closeBTN_Action(); });
    Event_Open();
}

// Lays out the grid from tables, so that a field's position, name, help text and handler stand
// together in one entry.
void AdditionalPrefixesWD::CreateControls()
{
    SheetControls::SetUpSheet(*this, "AdditionalPrefixesWD", QStringLiteral("Additional dial prefixes"), 450, 309);
    Label(this, "StaticText1", {20, 14, 410, 20}, QStringLiteral("Additional dial prefixes"),
          Qt::AlignLeft, SheetControls::Bold(font()));
    FixedControls::WrappedLabel(this, "StaticText8", {20, 37, 410, 46},
                                QStringLiteral("For each type of number, a different prefix can be dialed "
                                               "before and after the number itself. The \"All phone "
                                               "numbers\" setting will always be dialed."),
                                SystemFonts::Small(font()));
    Label(this, "StaticText6", {BeforeColumn, 83, 98, 20}, QStringLiteral("before"),
          Qt::AlignHCenter);
    Label(this, "StaticText7", {AfterColumn, 83, 98, 20}, QStringLiteral("after"),
          Qt::AlignHCenter);
    const char* rowNames[] = {"StaticText2", "StaticText3", "StaticText4", "StaticText5"};
    const QString rowTexts[] = {QStringLiteral("All phone numbers"),
                                QStringLiteral("Local phone numbers"),
                                QStringLiteral("National phone numbers"),
                                QStringLiteral("International phone numbers")};
    // Labels end at x 210 (21 + 189), 12 short of the first field column, and sit one pixel below
    // the field's top: row 2 has its label at 179 and its fields at 178.
    for (int row = 0; row < 4; ++row)
        Label(this, rowNames[row], {21, RowTops[row] + 1, 189, 20}, rowTexts[row], Qt::AlignRight);

    // One edit field's entry. The field member is the address of the class's own pointer, which
    // lets the loop below store the new widget in it.
    struct PrefixField {
        PhoneLimitedEditField** field;
        const char* name;
        int row;
        int column;
        const char* helpTag;
        void (AdditionalPrefixesWD::*handler)();
    };
    // The order of the entries is also the Tab order: across a row, then down to the next. The row
    // number indexes both RowTops and rowTexts, so it must stay within 0 to 3.
    const PrefixField fields[] = {
        {&DialPrefixEDT, "DialPrefixEDT", 0, BeforeColumn,
         "This number will be dialed before ALL phone numbers.",
         &AdditionalPrefixesWD::DialPrefixEDT_TextChange},
        {&DialPostfixEDT, "DialPostfixEDT", 0, AfterColumn,
         "This number will be dialed after ALL phone numbers.",
         &AdditionalPrefixesWD::DialPostfixEDT_TextChange},
        {&DialLocalPrefixEDT, "DialLocalPrefixEDT", 1, BeforeColumn,
         "This number will be dialed before all phone numbers in your area code.",
         &AdditionalPrefixesWD::DialLocalPrefixEDT_TextChange},
        {&DialLocalPostfixEDT, "DialLocalPostfixEDT", 1, AfterColumn,
         "This number will be dialed after all phone numbers in your area code.",
         &AdditionalPrefixesWD::DialLocalPostfixEDT_TextChange},
        {&DialNationalPrefixEDT, "DialNationalPrefixEDT", 2, BeforeColumn,
         "This number will be dialed before all phone numbers in a different area code than yours.",
         &AdditionalPrefixesWD::DialNationalPrefixEDT_TextChange},
        {&DialNationalPostfixEDT, "DialNationalPostfixEDT", 2, AfterColumn,
         "This number will be dialed after all phone numbers in a different area code than yours.",
         &AdditionalPrefixesWD::DialNationalPostfixEDT_TextChange},
        {&DialInterPrefixEDT, "DialInterPrefixEDT", 3, BeforeColumn,
         "This number will be dialed before all international phone numbers.",
         &AdditionalPrefixesWD::DialInterPrefixEDT_TextChange},
        {&DialInterPostfixEDT, "DialInterPostfixEDT", 3, AfterColumn,
         "This number will be dialed after all international phone numbers.",
         &AdditionalPrefixesWD::DialInterPostfixEDT_TextChange},
    };
    QWidget* previous = nullptr;
    for (const PrefixField& entry : fields) {
        auto* field = new PhoneLimitedEditField(this);
        field->setObjectName(QLatin1StringView(entry.name));
        field->setGeometry(entry.column, RowTops[entry.row], 98, 22);
        field->setToolTip(QString::fromLatin1(entry.helpTag));
        // Each field sits under a column heading and beside a row's label: its name takes both.
        field->setAccessibleName(rowTexts[entry.row] + QStringLiteral(", ")
                                 + (entry.column == BeforeColumn ? QStringLiteral("before")
                                                                 : QStringLiteral("after")));
        // The handler reads the class's pointer, which is filled only on the next line. Nothing
        // may set the field's text in between, or the handler would run with a null pointer.
        connect(field, &QLineEdit::textChanged, this, entry.handler);
        *entry.field = field;
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }

    closeBTN = FixedControls::Button(this, "closeBTN", {350, 261, 80, 20}, QStringLiteral("Close"));
    closeBTN->setDefault(true);
    connect(closeBTN, &QPushButton::clicked, this, &AdditionalPrefixesWD::closeBTN_Action);
    // After the loop, previous is the last field of the table, so Close follows it in the Tab
    // order.
    setTabOrder(previous, closeBTN);
    DialPrefixEDT->setFocus();
    FontGrowth::Grow(*this, FontGrowth::Factor(font()));
}

// Use the result at once and do not keep it: Done in EditLocSheetWD replaces the whole list, after
// which a kept reference may belong to a location that is no longer in it.
Location& AdditionalPrefixesWD::EditedLocation() const
{
    return Checked::Deref(Checked::At(Preferences::Locations, host.sl()));
}

// The fields are already connected, so each setText that changes a field's text also runs its
// handler, which stores the text under the same setting. Field and setting must therefore match
// here and in the handlers, or opening the sheet would overwrite another setting. An empty setting
// leaves a new field unchanged and fires nothing.
void AdditionalPrefixesWD::Event_Open()
{
    ExceptionHandler::Guarded("AdditionalPrefixesWD.Open", [this] {
        DialPrefixEDT->setText(EditedLocation().DialPrefix);
        DialPostfixEDT->setText(EditedLocation().DialPostfix);
        DialLocalPrefixEDT->setText(EditedLocation().DialLocalPrefix);
        DialLocalPostfixEDT->setText(EditedLocation().DialLocalPostfix);
        DialNationalPrefixEDT->setText(EditedLocation().DialNationalPrefix);
        DialNationalPostfixEDT->setText(EditedLocation().DialNationalPostfix);
        DialInterPrefixEDT->setText(EditedLocation().DialInterPrefix);
        DialInterPostfixEDT->setText(EditedLocation().DialInterPostfix);
    });
}

// Shared body of the text handlers: the member pointer picks which string of the location receives
// the field's text, and label names the event for the exception handler.
void AdditionalPrefixesWD::Store(const char* label, PhoneLimitedEditField* field,
                                 QString Location::*setting)
{
    ExceptionHandler::Guarded(label, [&] { EditedLocation().*setting = field->text(); });
}

// This and the handlers below ignore the text that the signal carries; Store reads it from the
// field instead.
void AdditionalPrefixesWD::DialPrefixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialPrefixEDT.TextChange", DialPrefixEDT, &Location::DialPrefix);
}

void AdditionalPrefixesWD::DialPostfixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialPostfixEDT.TextChange", DialPostfixEDT, &Location::DialPostfix);
}

void AdditionalPrefixesWD::DialLocalPrefixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialLocalPrefixEDT.TextChange", DialLocalPrefixEDT,
          &Location::DialLocalPrefix);
}

void AdditionalPrefixesWD::DialLocalPostfixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialLocalPostfixEDT.TextChange", DialLocalPostfixEDT,
          &Location::DialLocalPostfix);
}

void AdditionalPrefixesWD::DialNationalPrefixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialNationalPrefixEDT.TextChange", DialNationalPrefixEDT,
          &Location::DialNationalPrefix);
}

void AdditionalPrefixesWD::DialNationalPostfixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialNationalPostfixEDT.TextChange", DialNationalPostfixEDT,
          &Location::DialNationalPostfix);
}

void AdditionalPrefixesWD::DialInterPrefixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialInterPrefixEDT.TextChange", DialInterPrefixEDT,
          &Location::DialInterPrefix);
}

void AdditionalPrefixesWD::DialInterPostfixEDT_TextChange()
{
    Store("AdditionalPrefixesWD.DialInterPostfixEDT.TextChange", DialInterPostfixEDT,
          &Location::DialInterPostfix);
}

// For a visible dialog close() leads through reject to done, so the button and Escape share the
// clean-up there.
void AdditionalPrefixesWD::closeBTN_Action()
{
    ExceptionHandler::Guarded("AdditionalPrefixesWD.closeBTN.Action", [this] { close(); });
}

void AdditionalPrefixesWD::done(int result)
{
    // A closed sheet is no longer the open one, even before it has been released.
    if (OpenSheet() == this)
        OpenSheet() = nullptr;
    // This emits finished, and the slot is already empty by then, so a receiver that calls
    // Instance gets a new sheet and not the one that is closing.
    QDialog::done(result);
    Event_Close();
}

// Has nothing to save, since each change was stored as it was made; only the host's sample still
// has to catch up.
void AdditionalPrefixesWD::Event_Close()
{
    ExceptionHandler::Guarded("AdditionalPrefixesWD.Close", [this] {
        // The window may have gone first (all windows close at quit): then there is no
        // sample to refresh, and the window is not brought back for it.
        if (window)
            host.RefreshSample();
    });
}
