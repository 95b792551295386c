/*
 * Edits clones of the locations beside a list widget and hands the clones to the settings only on
 * Done. Row i and entry i of tempLocations stand for the same location, so adding and deleting
 * must change both. The current location is marked by a flag on its row, which moves with the row
 * when an earlier one is deleted. The Duplicate, Rename, Delete and Done handlers first end an
 * open name edit, whose text reaches the working copy through itemChanged and
 * locationsLST_CellAction. Cancel leaves the settings alone and resets the host's picker.
 */
#include "prefswindow/EditLocSheetWD.h"

#include "prefswindow/InPlaceEditList.h"
#include "prefswindow/PreferencesSheetHost.h"
#include "prefswindow/SheetControls.h"
#include "settings/Preferences.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "toolkit/FixedControls.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The list's hidden second column: "1" on the current location's row, "0" elsewhere.
constexpr int CurrentFlagRole = Qt::UserRole;

} // namespace

// locationsLST_Open must run before Event_Open: it sets the row height that AddRow gives to each
// item, which is 0 until then.
EditLocSheetWD::EditLocSheetWD(PreferencesSheetHost& host)
    : QDialog(host.SheetParent())
    , host(host)
{
    CreateControls();
    locationsLST_Open();
    Event_Open();
}

void EditLocSheetWD::CreateControls()
{
    SheetControls::SetUpSheet(*this, "EditLocSheetWD", QStringLiteral("Edit location"), 356, 209);
    StaticText1 = SheetControls::Label(this, "StaticText1", {20, 12, 203, 20},
                                       QStringLiteral("Edit your locations:"));
    locationsLST = new InPlaceEditList(this);
    locationsLST->setObjectName(QStringLiteral("locationsLST"));
    locationsLST->setGeometry(20, 36, 203, 103);
    locationsLST->setSelectionMode(QAbstractItemView::SingleSelection);
    locationsLST->setDragEnabled(false);
    locationsLST->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    locationsLST->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    locationsLST->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Holds because AddRow gives every row the same size hint.
    locationsLST->setUniformItemSizes(true);
    // A list takes its name from its own property, not from a label's buddy.
    locationsLST->setAccessibleName(StaticText1->text());

    duplicateBTN = FixedControls::Button(this, "duplicateBTN", {236, 36, 100, 24},
                                         QStringLiteral("Duplicate"));
    renameBTN = FixedControls::Button(this, "renameBTN", {236, 75, 100, 24},
                                      QStringLiteral("Rename"));
    deleteBTN = FixedControls::Button(this, "deleteBTN", {236, 115, 100, 24},
                                      QStringLiteral("Delete"));
    cancelBTN = FixedControls::Button(this, "cancelBTN", {164, 168, 80, 24},
                                      QStringLiteral("Cancel"));
    doneBTN = FixedControls::Button(this, "doneBTN", {256, 168, 80, 24}, QStringLiteral("Done"));
    doneBTN->setDefault(true);

    connect(locationsLST, &QListWidget::itemSelectionChanged, this,
            &EditLocSheetWD::locationsLST_Change);
    // itemChanged reports any change to an item in the list, not only typed text. The signal names
    // the item, so its row is looked up here to find the matching entry.
    connect(locationsLST, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        locationsLST_CellAction(qint32(locationsLST->row(item)), 0);
    });
    connect(duplicateBTN, &QPushButton::clicked, this, &EditLocSheetWD::duplicateBTN_Action);
    connect(renameBTN, &QPushButton::clicked, this, &EditLocSheetWD::renameBTN_Action);
    connect(deleteBTN, &QPushButton::clicked, this, &EditLocSheetWD::deleteBTN_Action);
    connect(doneBTN, &QPushButton::clicked, this, &EditLocSheetWD::doneBTN_Action);
    connect(cancelBTN, &QPushButton::clicked, this, &EditLocSheetWD::cancelBTN_Action);
    // Qt maps CTRL to the Command key on macOS. Escape needs no shortcut, since QDialog sends it
    // to reject.
    auto* commandPeriod = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(commandPeriod, &QShortcut::activated, this, &EditLocSheetWD::cancelBTN_Action);

    setTabOrder(locationsLST, duplicateBTN);
    setTabOrder(duplicateBTN, renameBTN);
    setTabOrder(renameBTN, deleteBTN);
    setTabOrder(deleteBTN, doneBTN);
    setTabOrder(doneBTN, cancelBTN);
    FontGrowth::Grow(*this, FontGrowth::Factor(font()));
}

void EditLocSheetWD::locationsLST_Open()
{
    ExceptionHandler::Guarded("EditLocSheetWD.locationsLST.Open", [this] {
        rowHeight = 18;
    });
}

// Fills the working copy and the rows in one pass and in the same order, which sets up the match
// between row i and entry i that the other handlers rely on.
void EditLocSheetWD::Event_Open()
{
    ExceptionHandler::Guarded("EditLocSheetWD.Open", [this] {
        for (qsizetype i = 0; i < Preferences::Locations.size(); ++i) {
            tempLocations.append(Checked::Deref(Preferences::Locations.at(i)).Clone());
            AddRow(tempLocations.last()->LocationName, i == Preferences::cl);
        }
        // Selecting this row runs locationsLST_Change, which disables Delete because the row
        // carries the current flag.
        locationsLST->setCurrentRow(Preferences::cl);
    });
}

// Flags, height and the current mark are set before the item joins the list, so itemChanged does
// not report them. The editable flag is needed even though the list has no edit triggers: editItem
// opens no editor on an item without it.
void EditLocSheetWD::AddRow(const QString& name, bool current)
{
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A row spans the list's width whatever its hint says; the hint gives its height.
    item->setSizeHint(QSize(1, rowHeight));
    item->setData(CurrentFlagRole, current ? QStringLiteral("1") : QStringLiteral("0"));
    locationsLST->addItem(item);
}

// A row outside the list has no item and counts as not current.
bool EditLocSheetWD::IsCurrentRow(qint32 row) const
{
    const QListWidgetItem* item = locationsLST->item(row);
    return item && item->data(CurrentFlagRole).toString() == QLatin1String("1");
}

void EditLocSheetWD::locationsLST_Change()
{
    ExceptionHandler::Guarded("EditLocSheetWD.locationsLST.Change", [this] {
        const QList<QListWidgetItem*> selected = locationsLST->selectedItems();
        if (selected.isEmpty()) {
            // A click below the last row leaves the first row chosen rather than none.
            if (locationsLST->count() > 0)
                locationsLST->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            // The selection made above has already run this handler again for row 0 and set Delete
            // there.
            return;
        }
        deleteBTN->setEnabled(!IsCurrentRow(qint32(locationsLST->row(selected.first()))));
    });
}

// Stores a finished name edit in the working copy; the settings' own location keeps its old name
// until Done.
void EditLocSheetWD::locationsLST_CellAction(qint32 row, qint32 column)
{
    ExceptionHandler::Guarded("EditLocSheetWD.locationsLST.CellAction", [&] {
        if (column != 0)
            return;
        Checked::Deref(Checked::At(tempLocations, row)).LocationName = locationsLST->item(row)->text();
    });
}

// Only opens the editor; the new name arrives later through locationsLST_CellAction. If an editor
// is already open, its text is kept and a fresh edit begins.
void EditLocSheetWD::renameBTN_Action()
{
    ExceptionHandler::Guarded("EditLocSheetWD.renameBTN.Action", [this] {
        locationsLST->EndEdit();
        if (QListWidgetItem* item = locationsLST->currentItem())
            locationsLST->editItem(item);
    });
}

// Ending the open edit first makes the copy start from the name just typed. A row "Home" gives
// "Home Copy", added as the last row and opened for renaming at once.
void EditLocSheetWD::duplicateBTN_Action()
{
    ExceptionHandler::Guarded("EditLocSheetWD.duplicateBTN.Action", [this] {
        locationsLST->EndEdit();
        const qint32 r = qint32(locationsLST->currentRow());
        const QString name = Checked::Deref(locationsLST->item(r)).text() + QStringLiteral(" Copy");
        LocationRef copy = Checked::Deref(Checked::At(tempLocations, r)).Duplicate();
        copy->LocationName = name;
        tempLocations.append(copy);
        {
            // The new entry already holds its name: adding the row stores nothing.
            const QSignalBlocker blocker(locationsLST);
            AddRow(name, false);
        }
        QListWidgetItem* item = locationsLST->item(locationsLST->count() - 1);
        // Signals are live again here, so this selection runs locationsLST_Change and enables
        // Delete for the copy, and the name typed next is stored.
        locationsLST->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        locationsLST->scrollToItem(item, QAbstractItemView::PositionAtTop);
        locationsLST->editItem(item);
    });
}

void EditLocSheetWD::deleteBTN_Action()
{
    ExceptionHandler::Guarded("EditLocSheetWD.deleteBTN.Action", [this] {
        locationsLST->EndEdit();
        const qint32 r = qint32(locationsLST->currentRow());
        // currentRow is -1 when no row is current. The flag is tested here too, so keeping the
        // current location does not depend on the button being disabled.
        if (r < 0 || r >= qint32(tempLocations.size()) || IsCurrentRow(r))
            return;
        tempLocations.removeAt(r);
        // takeItem hands the item over to the caller, which has to delete it.
        delete locationsLST->takeItem(r);
        // Selects the row above the deleted one: after deleting row 2 that is row 1, and after
        // deleting row 0 it is the new row 0.
        locationsLST->setCurrentRow(std::max(0, r - 1), QItemSelectionModel::ClearAndSelect);
    });
}

void EditLocSheetWD::doneBTN_Action()
{
    ExceptionHandler::Guarded("EditLocSheetWD.doneBTN.Action", [this] {
        // A name still being typed is the user's last word on that row.
        locationsLST->EndEdit();
        // Finds the current location's new index by its flag. If it was 3 and row 1 was deleted,
        // the flag is now on row 2 and current becomes 2. Without a flagged row the old index
        // stays.
        qint32 current = Preferences::cl;
        for (qint32 i = 0; i < qint32(tempLocations.size()); ++i) {
            if (IsCurrentRow(i))
                current = i;
        }
        // The list and the index belong together, since the new index fits only the new list.
        // Both, and the host's edited location, are set before the host is told to refresh.
        Preferences::Locations = tempLocations;
        Preferences::cl = current;
        host.SetEditedLocation(current);
        QDialog::accept();
        host.RefreshLocations();
    });
}

void EditLocSheetWD::cancelBTN_Action()
{
    ExceptionHandler::Guarded("EditLocSheetWD.cancelBTN.Action", [this] {
        // The call must name QDialog: this class's own reject calls this handler, so a plain
        // reject() would recurse without end.
        QDialog::reject();
        host.SelectPickerRow(host.LastSelectedItem());
    });
}

// Sends Qt's own ways of cancelling through the button's handler, so that the picker is reset for
// them as well.
void EditLocSheetWD::reject()
{
    cancelBTN_Action();
}
