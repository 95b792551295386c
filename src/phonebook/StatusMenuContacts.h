#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QIcon>
#include <QString>
#include <functional>

class QMenu;

// The contacts of the status menu: every card of the address-book snapshot that has a
// phone number, in one submenu per group ("All" first) or straight in the menu, and,
// when the current location asks for it, in submenus by initial letter; so are the contacts
// of a group or letter with more than a submenu shows on the screen (StatusMenuRoom), in runs
// by letter range ("Sa – Sc"), runs of runs where there are more runs than that. Groups beyond
// what the top menu shows stand in "More Groups". A card with one
// phone is itself that phone's item; a card with several opens a submenu of its phones.
// Where the panel reads the whole menu at every change (MATE's), what it reads stays within
// StatusMenuRoom::LargestWholeRead: a group beyond says how many contacts it holds.
// Where the panel shows no submenu inside another (GNOME's), nothing stands two levels down:
// in a submenu a card's numbers are items of their own, "Name (label)", and a group's letters
// head their contacts; the top menu holds what fits the screen (StatusMenuRoom), a group too
// large for one submenu says how many contacts it holds and offers the Phone Book.
// The submenus of groups and letters are filled when they are first about to show, with
// what the rebuild would have put in them: a large address book costs a rebuild only the
// headers, and the menu in memory only what the user has opened.
class StatusMenuContacts {
public:
    struct Images {
        QIcon person, company, group, me;
    };

    // What a card is called in the menu and the letter it is filed under.
    struct Naming {
        QString name;
        QString letter;
        QString filedBy; // the name the letter is the first of
    };

    // Items go into menu and belong to it; meID is the user's own card's unique ID.
    StatusMenuContacts(QMenu& menu, const Images& images, const QString& meID);

    // Adds a separator and the contacts of the current snapshot.
    void Add();

    static Naming Name(const AddressBookContact& contact, bool lastNameFirst, bool showCompany);

private:
    class Filling;

    // The items of a group's submenu that says how many contacts it holds.
    static constexpr qsizetype SaidItems = 2;

    // The group's title: "All" for the snapshot's first entry.
    static QString GroupName(qint32 g);
    // An item that shows group g in the Phone Book window when chosen.
    static void AddShowGroup(QMenu& container, const QString& title, qint32 g);
    // Groups [from, to) added to into, which shows rows items, by addGroup.
    static void AddGroupPages(QMenu& into, qint32 from, qint32 to, qint32 rows, qint32 submenuRows,
                              const std::function<void(QMenu&, qint32)>& addGroup);

    QMenu& m_menu;
    Images m_images;
    QString m_meID;
};
