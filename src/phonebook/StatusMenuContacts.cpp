#include "phonebook/StatusMenuContacts.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/CardNumberNow.h"
#include "phonebook/IndexLetters.h"
#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/PhoneBookUtils.h"
#include "phonebook/StatusMenuItems.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/PhoneText.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/Graphemes.h"

#include <QMenu>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The index letter of a card without names: its header shows the card's menu name.
const QString NoLetter = QStringLiteral(" ");

// The most contacts one submenu holds where the desktop's panel shows the menu itself: GNOME
// Shell 43 with its AppIndicator extension makes every item of a submenu that opens, and with
// more than this the desktop stops while it does (see README.md). Above it the contacts go
// into runs by initial letter, as the AlphaMenu setting files them.
constexpr qint32 LargestWholeSubmenu = 200;

bool PanelShowsMenu() { return AppGlobals::ABMenu && AppGlobals::ABMenu->PanelShowsMenu(); }

bool PanelShowsNestedSubmenus() { return !AppGlobals::ABMenu || AppGlobals::ABMenu->PanelShowsNestedSubmenus(); }

QString JoinNonEmpty(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + ' ' + b;
}

QString InitialOf(const QString& text) { return Graphemes::First(text).toUpper(); }

// Phone items carry their number as tool tip, and a long name shows whole in its tool tip;
// a menu shows tool tips only when asked to.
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
        return {QStringLiteral("No Name"), NoLetter};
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

// The entries of one snapshot entry (a group, or all contacts), with everything the rebuild
// decided, so that a submenu filled later shows what the rebuild would have put in it. The
// contact list is held, so it stays valid when the snapshot is replaced.
class StatusMenuContacts::Filling {
public:
    // inTopMenu: the entry's contacts (or its letter runs) stand in the top menu itself.
    Filling(const Images& images, const QString& meID,
            std::shared_ptr<const PhoneBookSortedContactArray> contacts, const QLocale& collation, qint32 g,
            bool inTopMenu)
        : m_images(images), m_meID(meID), m_contacts(std::move(contacts)), m_collation(collation), m_g(g),
          m_inTopMenu(inTopMenu)
    {
        const Location& location = Preferences::CurrentLocation();
        m_lastNameFirst = location.LastNameFirst;
        m_showCompany = location.MenuShowCompany;
        const bool tooLarge = TooLargeForOneSubmenu();
        m_alpha = location.AlphaMenu || tooLarge;
        // A letter's submenu inside a group's would get no room; its contacts stand in the
        // group's submenu under the letter instead, where they are few enough to stand there.
        m_lettersAsHeadings = m_alpha && !tooLarge && !m_inTopMenu && !PanelShowsNestedSubmenus();
    }

    // Fills container with the entry's letter runs (each opening its own submenu) or contacts.
    void Fill(QMenu& container, const std::shared_ptr<const Filling>& self) const
    {
        const qint32 count = m_contacts ? m_contacts->ContactCount() : 0;
        if (!m_alpha) {
            FillRun(container, 0, count, !m_inTopMenu);
            return;
        }
        // Runs of index letters that the snapshot's language files together, in the
        // snapshot's order, which keeps such letters together; the first contact always
        // opens one. A run is headed by its plainest letter (E for a run of É and E).
        const IndexLetters letters(m_collation);
        bool open = false;
        QString runLetter, lastLetter, title;
        qint32 runStart = 0;
        const auto closeRun = [&](qint32 end) {
            if (!open)
                return;
            auto* header = new MyCocoaMenuItemMBS(title, StatusMenuTag::Header, &container);
            if (m_lettersAsHeadings) {
                header->setEnabled(false);
                container.addAction(header);
                FillRun(container, runStart, end, true);
                open = false;
                return;
            }
            QMenu* run = NewSubmenu(container);
            FillWhenShown(run, [self, runStart, end](QMenu& menu) { self->FillRun(menu, runStart, end, true); });
            header->setMenu(run);
            container.addAction(header);
            open = false;
        };
        for (qint32 i = 0; i < count; ++i) {
            const AddressBookContactRef contact = m_contacts->Contact(i);
            if (!contact)
                continue;
            const Naming naming = Name(*contact, m_lastNameFirst, m_showCompany);
            if (open && naming.letter == lastLetter)
                continue;
            lastLetter = naming.letter;
            // Nameless cards stand together, but with no letter.
            const bool lettered = naming.letter != NoLetter && runLetter != NoLetter;
            if (open && lettered && letters.Same(naming.letter, runLetter)) {
                title = letters.Plainer(title, letters.Plain(naming.letter));
                continue;
            }
            closeRun(i);
            open = true;
            runStart = i;
            runLetter = naming.letter;
            title = naming.letter == NoLetter ? naming.name : letters.Plain(naming.letter);
        }
        closeRun(count);
    }

    // Fills menu once, when it is first about to show; the tray hosts announce that before
    // they show a submenu.
    static void FillWhenShown(QMenu* menu, std::function<void(QMenu&)> fill)
    {
        QObject::connect(
            menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] { fill(*menu); },
            Qt::SingleShotConnection);
    }

private:
    // More than one submenu may hold where the panel shows the menu itself. Where a card's
    // numbers stand apart, each of them is an item of the submenu.
    bool TooLargeForOneSubmenu() const
    {
        if (!m_contacts || !PanelShowsMenu())
            return false;
        const qint32 count = m_contacts->ContactCount();
        if (count > LargestWholeSubmenu)
            return true;
        if (m_inTopMenu || PanelShowsNestedSubmenus())
            return false;
        qsizetype items = 0;
        for (qint32 i = 0; i < count && items <= LargestWholeSubmenu; ++i) {
            if (const AddressBookContactRef contact = m_contacts->Contact(i))
                items += std::max<qsizetype>(1, contact->phones.size());
        }
        return items > LargestWholeSubmenu;
    }

    // inSubmenu: container is a submenu, where a card's submenu of numbers would stand inside
    // another.
    void FillRun(QMenu& container, qint32 from, qint32 to, bool inSubmenu) const
    {
        const bool numbersApart = inSubmenu && !PanelShowsNestedSubmenus();
        QList<QAction*> items;
        items.reserve(to - from);
        for (qint32 i = from; i < to; ++i) {
            const AddressBookContactRef contact = m_contacts->Contact(i);
            if (!contact)
                continue;
            const QString name = Name(*contact, m_lastNameFirst, m_showCompany).name;
            if (numbersApart && contact->phones.size() > 1)
                items.append(NumberItems(container, contact, name));
            else
                items.append(ContactItem(container, contact, name));
        }
        if (!container.actions().isEmpty()) {
            container.addActions(items);
            return;
        }
        // An empty submenu is filled from its last entry to its first, each put before the
        // one put in last: a menu finds the entry an addition goes before by searching its
        // list from the start, so an addition at the end costs a search of the whole list
        // (the tray's D-Bus menu makes the same search). At the front the entry is found at
        // once, which halves the time a submenu of thousands of contacts takes to fill.
        QAction* first = nullptr;
        for (auto item = items.crbegin(); item != items.crend(); ++item) {
            container.insertAction(first, *item);
            first = *item;
        }
    }

    // The item belongs to container, the menu it stands in: an update of the status menu
    // moves items and submenus from a menu built anew into the one shown.
    QAction* ContactItem(QMenu& container, const AddressBookContactRef& contact, const QString& name) const
    {
        const Kind kind = KindOf(*contact);
        auto* item = new MyCocoaMenuItemMBS(name, StatusMenuTag::ContactPhone, &container);
        item->setIcon(kind.image);
        AppGlobals::ABMenuItems.append(item);
        if (contact->phones.size() == 1) {
            SetPhone(*item, contact, 0, kind.type, m_g);
        } else {
            // A contact's numbers are made when its submenu is first about to show: most
            // of a large book's are never opened.
            item->setTag(StatusMenuTag::Header);
            // What the item stands for, the card, whatever it is called by then.
            item->personID = contact->uniqueId;
            item->personCard = contact;
            auto* phones = NewSubmenu(container);
            FillWhenShown(phones, [contact, type = kind.type, g = m_g](QMenu& menu) {
                // The card's item of the shown menu by then: an update keeps the one shown.
                const auto* card = qobject_cast<const MyCocoaMenuItemMBS*>(menu.menuAction());
                const qint32 header = card ? card->Handle() : StatusMenuTag::Header;
                for (qsizetype i = 0; i < contact->phones.size(); ++i) {
                    auto* phoneItem = new MyCocoaMenuItemMBS(contact->phones.at(i).label, header, &menu);
                    SetPhone(*phoneItem, contact, i, type, g);
                    AppGlobals::ABMenuItems.append(phoneItem);
                    menu.addAction(phoneItem);
                }
            });
            item->setMenu(phones);
        }
        return item;
    }

    // Each of the card's numbers as an item of its own, titled as its recent call would be.
    QList<QAction*> NumberItems(QMenu& container, const AddressBookContactRef& contact, const QString& name) const
    {
        const Kind kind = KindOf(*contact);
        QList<QAction*> items;
        for (qsizetype i = 0; i < contact->phones.size(); ++i) {
            const QString title = name + " (" + contact->phones.at(i).label + ")";
            auto* item = new MyCocoaMenuItemMBS(title, StatusMenuTag::ContactPhone, &container);
            item->setIcon(kind.image);
            SetPhone(*item, contact, i, kind.type, m_g);
            item->CardName = name;
            AppGlobals::ABMenuItems.append(item);
            items.append(item);
        }
        return items;
    }

    // What the card is to its items: their Type and picture.
    struct Kind {
        qint32 type; // 1 a person, 2 a company, 3 the user's own card
        QIcon image;
    };
    Kind KindOf(const AddressBookContact& contact) const
    {
        if (!m_meID.isEmpty() && contact.uniqueId == m_meID)
            return {3, m_images.me};
        if (PhoneBookUtils::IsCompany(contact))
            return {2, m_images.company};
        return {1, m_images.person};
    }

    static void SetPhone(MyCocoaMenuItemMBS& item, const AddressBookContactRef& contact, qsizetype index,
                         qint32 kind, qint32 g)
    {
        const AddressBookContact::Phone& phone = contact->phones.at(index);
        item.PhoneNumber = phone.value;
        item.PhoneLabel = phone.label;
        item.LabelPlace = Globals::PlaceAmongLabel(contact->phones, index);
        item.SetToolTipDetail(PhoneText::ShownLeftToRight(phone.value));
        item.Group = g;
        item.Type = kind;
        item.personID = contact->uniqueId;
        item.personCard = contact;
    }

    Images m_images;
    QString m_meID;
    std::shared_ptr<const PhoneBookSortedContactArray> m_contacts;
    QLocale m_collation;
    qint32 m_g;
    bool m_inTopMenu;
    bool m_lastNameFirst = false;
    bool m_showCompany = false;
    bool m_alpha = false;
    bool m_lettersAsHeadings = false;
};

void StatusMenuContacts::Add()
{
    const auto groups = Globals::Groups;
    if (!groups || groups->GroupCount() == 0)
        return;
    m_menu.addSeparator();
    m_menu.setToolTipsVisible(true);
    if (!Preferences::CurrentLocation().MenuShowGroups) {
        const auto filling = std::make_shared<const Filling>(m_images, m_meID, groups->Contacts(0),
                                                             groups->Collation(), 0, true);
        filling->Fill(m_menu, filling);
        return;
    }
    for (qint32 g = 0; g < groups->GroupCount(); ++g) {
        const AddressBookGroupRef group = groups->Group(g);
        auto* header = new MyCocoaMenuItemMBS(g == 0 || !group ? QStringLiteral("All") : group->name,
                                              StatusMenuTag::Header, &m_menu);
        header->setIcon(m_images.group);
        QMenu* container = NewSubmenu(m_menu);
        const auto filling = std::make_shared<const Filling>(m_images, m_meID, groups->Contacts(g),
                                                             groups->Collation(), g, false);
        Filling::FillWhenShown(container, [filling](QMenu& menu) { filling->Fill(menu, filling); });
        header->setMenu(container);
        m_menu.addAction(header);
    }
}
