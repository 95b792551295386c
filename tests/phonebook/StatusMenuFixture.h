#pragma once

#include "app/MyEvents.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/MyLocCocoaMenuItemMBS.h"
#include "phonebook/StatusMenu.h"
#include "phonebook/StatusMenuBuilder.h"
#include "phonebook/StatusMenuContacts.h"
#include "phonebook/StatusMenuItems.h"
#include "platform/addressbook/AddressBook.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/FakeHotKeyRegistrar.h"
#include "support/FakeStatusItem.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A small address book: a person with two phones in the group "Work", a company card, the
// user's own card (also in "Work", last name in small letters) and a card without names.
inline const QByteArray StatusMenuCards =
    "BEGIN:VCARD\nVERSION:3.0\nUID:smith\nN:Smith;John;;;\nORG:Acme\nCATEGORIES:Work\n"
    "TEL;TYPE=WORK:+1 (555) 010-0001\nTEL;TYPE=CELL:555-0102\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nUID:acme\nN:;;;;\nORG:Acme Corp\nX-ABShowAs:COMPANY\n"
    "TEL;TYPE=WORK:555-0200\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nUID:me\nN:de Vries;Anna;;;\nCATEGORIES:Work\n"
    "X-TELVANTA-ME:1\nTEL;TYPE=HOME:555-0300\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nUID:nameless\nN:;;;;\nTEL;TYPE=HOME:555-0400\nEND:VCARD\n";

// The status item, the status menu's services, the program's hot keys on a fake desktop
// and the address book above in a .vcf file named by TELVANTA_ADDRESS_BOOK, while it lives.
class StatusMenuWorld {
public:
    explicit StatusMenuWorld(const QByteArray& cards = StatusMenuCards)
    {
        const QString path = dir.filePath("contacts.vcf");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(cards);
        file.close();
        savedPath = qgetenv("TELVANTA_ADDRESS_BOOK");
        qputenv("TELVANTA_ADDRESS_BOOK", path.toUtf8());
        AddressBook::Install(nullptr);
        Globals::NeedUpdate = true;
        registrar = new FakeHotKeyRegistrar;
        Globals::SetProgramHotKeys(
            std::make_unique<HotKeys>(std::unique_ptr<HotKeyRegistrar>(registrar)));
        item = new FakeStatusItem;
        AppGlobals::ABMenu.reset(item);
        StatusMenu::InstallServices();
    }
    ~StatusMenuWorld()
    {
        AppGlobals::ABMenu.reset();
        Globals::SetProgramHotKeys(nullptr);
        qputenv("TELVANTA_ADDRESS_BOOK", savedPath);
        AddressBook::Install(nullptr);
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
    }
    StatusMenuWorld(const StatusMenuWorld&) = delete;
    StatusMenuWorld& operator=(const StatusMenuWorld&) = delete;

    QMenu* Menu() const { return item->Menu(); }

    // The address book file, as a card read from it names its source.
    QString CardFile() const { return QFileInfo(dir.filePath("contacts.vcf")).absoluteFilePath(); }

    // The item at a path of titles through the menu and its submenus, each submenu opened on
    // the way; null when none.
    QAction* Find(const QStringList& titles) const
    {
        QMenu* menu = Menu();
        QAction* found = nullptr;
        for (const QString& title : titles) {
            found = nullptr;
            for (QAction* action : menu ? Shown(*menu) : QList<QAction*>{}) {
                // Titles are given as typed; the item's text doubles each "&".
                if (QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&")) == title) {
                    found = action;
                    break;
                }
            }
            if (!found)
                return nullptr;
            menu = found->menu();
            if (menu)
                emit menu->aboutToShow(); // filled as when a tray host opens it
        }
        return found;
    }
    // The items menu shows: an update hides an item whose entry is gone until the menu is
    // next opened.
    static QList<QAction*> Shown(const QMenu& menu)
    {
        QList<QAction*> shown;
        for (QAction* action : menu.actions()) {
            if (action->isVisible())
                shown.append(action);
        }
        return shown;
    }
    MyCocoaMenuItemMBS* Item(const QStringList& titles) const
    {
        return qobject_cast<MyCocoaMenuItemMBS*>(Find(titles));
    }

    QTemporaryDir dir;
    QByteArray savedPath;
    FakeHotKeyRegistrar* registrar = nullptr;
    FakeStatusItem* item = nullptr;
};
