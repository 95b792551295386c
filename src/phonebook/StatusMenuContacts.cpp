#include "phonebook/StatusMenuContacts.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/PhoneBookUtils.h"
#include "phonebook/StatusMenuItems.h"
#include "phonebook/StatusMenuTags.h"
#include "settings/Preferences.h"

#include <QMenu>

namespace {

QString JoinNonEmpty(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + ' ' + b;
}

QString InitialOf(const QString& text) { return text.left(1).toUpper(); }

// Phone items carry their number as tool tip, which a menu shows only when asked to.
QMenu* NewSubmenu(QMenu& root)
{
    auto* menu = new QMenu(&root);
    menu->setToolTipsVisible(true);
    return menu;
}

} // namespace

StatusMenuContacts::StatusMenuContacts(QMenu& menu, const Images& images, const QString& meID)
    : m_menu(menu), m_images(images), m_meID(meID)
{
}

StatusMenuContacts::Naming StatusMenuContacts::Name(const AddressBookContact& contact,
                                                    bool lastNameFirst, bool showCompany)
{
    const QString& first = contact.firstName;
    const QString& last = contact.lastName;
    const QString& company = contact.companyName;
    if (first.isEmpty() && last.isEmpty() && company.isEmpty())
        return {QStringLiteral("No Name"), QStringLiteral(" ")};
    const QString person = lastNameFirst ? JoinNonEmpty(last, first) : JoinNonEmpty(first, last);

    if (PhoneBookUtils::IsCompany(contact) && !company.isEmpty()) {
        QString name = company;
        if (showCompany && !person.isEmpty())
            name += " (" + person + ")";
        return {name, InitialOf(company)};
    }
    QString name = person;
    if (person.isEmpty())
        name = company;
    else if (!company.isEmpty() && showCompany)
        name += " (" + company + ")";
    const QString& lettered = !last.isEmpty() ? last : !first.isEmpty() ? first : company;
    return {name, InitialOf(lettered)};
}

void StatusMenuContacts::Add()
{
    const auto& groups = Globals::Groups;
    if (!groups || groups->GroupCount() == 0)
        return;
    m_menu.addSeparator();
    m_menu.setToolTipsVisible(true);
    const Location& location = Preferences::CurrentLocation();
    const bool showGroups = location.MenuShowGroups;
    const bool alpha = location.AlphaMenu;
    m_letter.clear();
    const qint32 entries = showGroups ? groups->GroupCount() : 1;
    for (qint32 g = 0; g < entries; ++g)
        AddGroup(g, showGroups, alpha);
}

void StatusMenuContacts::AddGroup(qint32 g, bool showGroups, bool alpha)
{
    const auto& groups = Globals::Groups;
    QMenu* container = &m_menu;
    MyCocoaMenuItemMBS* header = nullptr;
    if (showGroups) {
        const AddressBookGroupRef group = groups->Group(g);
        header = new MyCocoaMenuItemMBS(g == 0 || !group ? QStringLiteral("All") : group->name,
                                        StatusMenuTag::Header, &m_menu);
        header->setIcon(m_images.group);
        container = NewSubmenu(m_menu);
        m_letter.clear();
        m_letterMenu = nullptr;
    }
    const auto contacts = groups->Contacts(g);
    const qint32 count = contacts ? contacts->ContactCount() : 0;
    for (qint32 i = 0; i < count; ++i) {
        const AddressBookContactRef contact = contacts->Contact(i);
        if (!contact)
            continue;
        const Location& location = Preferences::CurrentLocation();
        const Naming naming = Name(*contact, location.LastNameFirst, location.MenuShowCompany);
        QMenu* target = container;
        if (alpha) {
            if (naming.letter.compare(m_letter, Qt::CaseInsensitive) != 0) {
                CloseLetterRun(*container);
                m_letterHeader = new MyCocoaMenuItemMBS(
                    naming.letter == QLatin1String(" ") ? naming.name : naming.letter,
                    StatusMenuTag::Header, &m_menu);
                m_letterMenu = NewSubmenu(m_menu);
                m_letter = naming.letter;
            }
            target = m_letterMenu;
        }
        AddContact(*target, *contact, naming.name, g);
    }
    if (alpha)
        CloseLetterRun(*container);
    if (header) {
        header->setMenu(container);
        m_menu.addAction(header);
    }
}

void StatusMenuContacts::CloseLetterRun(QMenu& container)
{
    if (!m_letterMenu)
        return;
    m_letterHeader->setMenu(m_letterMenu);
    container.addAction(m_letterHeader);
    m_letterMenu = nullptr;
    m_letterHeader = nullptr;
}

void StatusMenuContacts::AddContact(QMenu& container, const AddressBookContact& contact,
                                    const QString& name, qint32 g)
{
    qint32 kind = 1;
    QIcon image = m_images.person;
    if (!m_meID.isEmpty() && contact.uniqueId == m_meID) {
        kind = 3;
        image = m_images.me;
    } else if (PhoneBookUtils::IsCompany(contact)) {
        kind = 2;
        image = m_images.company;
    }
    auto fill = [&](MyCocoaMenuItemMBS* item, const AddressBookContact::Phone& phone) {
        item->PhoneNumber = phone.value;
        item->setToolTip(phone.value);
        item->Group = g;
        item->Type = kind;
        item->personID = contact.uniqueId;
    };

    auto* item = new MyCocoaMenuItemMBS(name, StatusMenuTag::ContactPhone, &m_menu);
    item->setIcon(image);
    AppGlobals::ABMenuItems.append(item);
    if (contact.phones.size() == 1) {
        fill(item, contact.phones.first());
    } else {
        item->setTag(StatusMenuTag::Header);
        auto* phones = NewSubmenu(m_menu);
        for (const AddressBookContact::Phone& phone : contact.phones) {
            auto* phoneItem = new MyCocoaMenuItemMBS(phone.label, item->Handle(), &m_menu);
            fill(phoneItem, phone);
            AppGlobals::ABMenuItems.append(phoneItem);
            phones->addAction(phoneItem);
        }
        item->setMenu(phones);
    }
    container.addAction(item);
}
