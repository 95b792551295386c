#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QString>

// What the status menu asks of the Phone Book window when it shows a number there: the
// group list's row, the contact list's rows, and the dial field. The window registers
// itself when it opens and unregisters (SetCurrent(nullptr)) when it closes; Current() is
// null while it is closed.
class PhoneBookSelectionView {
public:
    // The contact list's columns that a number is found by.
    static constexpr qint32 NumberColumn = 2;
    static constexpr qint32 IDColumn = 4;

    virtual ~PhoneBookSelectionView() = default;

    static PhoneBookSelectionView* Current();
    static void SetCurrent(PhoneBookSelectionView* window);

    // Selects a row of the group list (0 Recent Calls, 1 All, g + 1 group g of the
    // snapshot), which fills the contact list with that view.
    virtual void SelectGroupRow(qint32 row) = 0;
    // Empties the search field and drops its filter, refilling a contact view it narrowed
    // at once; a refill it still had pending is dropped with it.
    virtual void ClearSearch() = 0;

    virtual qint32 ListRowCount() const = 0;
    virtual QString ListCell(qint32 row, qint32 column) const = 0;
    // The card of a contact row as the row shows it, null for a row of no card (a recent
    // call): another card, in another collection or in the same file, may hold its ID and its
    // number.
    virtual AddressBookContactRef ListRowCard(qint32 row) const = 0;
    // Selects a row of the contact list, which puts its number into the dial field, and
    // scrolls the list so that the row is its first visible one.
    virtual void SelectListRowAtTop(qint32 row) = 0;

    // Gives the dial field the focus with the caret after its text.
    virtual void FocusDialFieldAtEnd() = 0;
};
