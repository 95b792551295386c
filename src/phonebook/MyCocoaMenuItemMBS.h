#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QAction>
#include <QString>

// An item of the status menu, other than the location items: a command, a header that
// opens a submenu, a contact's phone, a recent call or "Clear List". Its tag (in
// QAction::data, see StatusMenuTag) decides what choosing it does; a phone's item and a
// recent call's item also carry the values their actions need.
class MyCocoaMenuItemMBS : public QAction {
    Q_OBJECT
public:
    MyCocoaMenuItemMBS(const QString& title, qint32 tag, QObject* parent = nullptr);
    ~MyCocoaMenuItemMBS() override;

    qint32 tag() const;
    void setTag(qint32 tag);

    // The title as given, "&" included and never shortened: what the actions read.
    // text() holds it escaped for display, with the middle of a long title left out; the
    // tool tip then holds it whole.
    const QString& Title() const { return m_title; }
    // Puts detail into the tool tip, below the whole title when the item shows a
    // shortened one.
    void SetToolTipDetail(const QString& detail);

    // A number that stands for this item while it lives: positive, never reused in a run.
    qint32 Handle() const { return m_handle; }
    // The living item of that handle, or null.
    static MyCocoaMenuItemMBS* FromHandle(qint32 handle);

    QString PhoneNumber; // as stored in the card, or as kept with the recent call
    qint32 Group = 0;    // the snapshot entry it stands under, or shows (0 = all contacts)
    qint32 Type = 0;     // 1 a person, 2 a company, 3 the user's own card
    QString personID;    // the card's unique ID, or empty
    // A contact's card as the item listed it: its file and what it holds tell it from the
    // other cards that may hold its unique ID.
    AddressBookContactRef personCard;
    // A contact's phone: its label in the card, which with PhoneNumber finds it in the card as
    // it is at the dial, wherever it then stands.
    QString PhoneLabel;
    // One of a card's several numbers listed as an item of its own, where the panel shows no
    // submenu inside a submenu: the card's name as listed (the item's title adds the label).
    QString CardName;

    // Takes the title and values of newer, the item of the same entry in a menu built
    // since; the tag, texts and states are the menu's to bring over.
    void TakeValuesOf(const MyCocoaMenuItemMBS& newer);

    // What choosing the item does (also run by its triggered signal).
    void Event_Action();

private:
    void ContactActions();
    void RecentCallActions();
    void ShowPhoneBook();
    void ShowGroupInPhoneBook();

    QString m_title;
    qint32 m_handle;
};
