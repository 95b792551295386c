#include "phonebook/StatusMenuContacts.h"

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/IndexLetters.h"
#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/PhoneBookUtils.h"
#include "phonebook/StatusMenuItems.h"
#include "phonebook/StatusMenuRoom.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/numbers/PhoneText.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/Graphemes.h"
#include "toolkit/FillWhenShown.h"

#include <QMenu>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The index letter of a card without names: its header shows the card's menu name.
const QString NoLetter = QStringLiteral(" ");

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
        return {QStringLiteral("No Name"), NoLetter, {}};
    const QString person = lastNameFirst ? JoinNonEmpty(last, first) : JoinNonEmpty(first, last);

    if (PhoneBookUtils::IsCompany(contact) && !company.isEmpty()) {
        QString name = company;
        if (showCompany && !person.isEmpty())
            name += " (" + person + ")";
        return {name, InitialOf(company), company};
    }
    QString name = person;
    if (person.isEmpty())
        name = company;
    else if (!company.isEmpty() && showCompany)
        name += " (" + company + ")";
    const QString& lettered = !last.isEmpty() ? last : !first.isEmpty() ? first : company;
    return {name, InitialOf(lettered), lettered};
}

// The entries of one snapshot entry (a group, or all contacts), with everything the rebuild
// decided, so that a submenu filled later shows what the rebuild would have put in it. The
// contact list is held, so it stays valid when the snapshot is replaced.
class StatusMenuContacts::Filling {
public:
    // How a group's submenu stands where the panel shows no submenu inside another: its
    // contacts under their letters, its contacts alone, or how many it holds.
    enum class Listing { Headed, Plain, Said };

    // inTopMenu: the entry's contacts (or its letter runs) stand in the top menu itself;
    // submenuRows: the items a submenu shows at once (StatusMenuRoom::SubmenuRows).
    Filling(const Images& images, const QString& meID,
            std::shared_ptr<const PhoneBookSortedContactArray> contacts, const QLocale& collation, qint32 g,
            bool inTopMenu, qint32 submenuRows)
        : m_images(images), m_meID(meID), m_contacts(std::move(contacts)), m_collation(collation), m_g(g),
          m_inTopMenu(inTopMenu), m_submenuRows(std::max(2, submenuRows)),
          m_apart(!StatusMenuRoom::PanelShowsNestedSubmenus())
    {
        const Location& location = Preferences::CurrentLocation();
        m_lastNameFirst = location.LastNameFirst;
        m_showCompany = location.MenuShowCompany;
        m_alpha = location.AlphaMenu;
    }

    // Where the panel nests submenus: fills container, which has room for rows items, with the
    // entry's contacts where they fit it, else with runs by letter range, each opening its own
    // submenu, in as many levels as keep every submenu within what the screen shows at once.
    void Fill(QMenu& container, qint32 rows, const std::shared_ptr<const Filling>& self) const
    {
        if (Count() == 0 && !m_inTopMenu) {
            SayEmpty(container);
            return;
        }
        if (!m_alpha && Count() <= rows) {
            FillRun(container, 0, Count(), !m_inTopMenu);
            return;
        }
        for (const Run& run : Stacked(rows))
            AddRunSubmenu(container, run, self);
    }

    // Where the panel nests submenus: every item the entry makes filled into a container of
    // rows items, a card's numbers and the runs' headers included; what a panel that reads the
    // whole menu reads of it.
    qsizetype ItemsNested(qint32 rows) const
    {
        qsizetype items = 0;
        for (qint32 i = 0; i < Count(); ++i) {
            if (const AddressBookContactRef contact = m_contacts->Contact(i))
                items += 1 + (contact->phones.size() > 1 ? contact->phones.size() : 0);
        }
        if (m_alpha || Count() > rows)
            items += Headers(Stacked(rows));
        return std::max<qsizetype>(items, 1);
    }

    // What a group's submenu shows and the items it takes.
    struct Fit {
        Listing listing;
        qsizetype items;
    };

    // Where the panel shows no submenu inside another: the group's contacts under their letters
    // where the AlphaMenu setting asks for it and they fit most items, else the contacts alone
    // where they fit, else how many there are.
    Fit ApartWithin(qsizetype most) const
    {
        if (m_alpha) {
            if (const qsizetype items = ItemsApart(true); items <= most)
                return {Listing::Headed, items};
        }
        if (const qsizetype items = ItemsApart(false); items <= most)
            return {Listing::Plain, items};
        return {Listing::Said, SaidItems};
    }

    // Where the panel reads the whole menu: the group's contacts where all it makes fits most
    // items, else how many there are.
    Fit NestedWithin(qsizetype most) const
    {
        if (const qsizetype items = ItemsNested(m_submenuRows); items <= most)
            return {Listing::Plain, items};
        return {Listing::Said, SaidItems};
    }

    // The items of the group's submenu where the panel shows no submenu inside another and
    // the group's contacts are listed, under their letters (headed) or not.
    qsizetype ItemsApart(bool headed) const
    {
        if (!headed)
            return std::max<qsizetype>(WholeRun().items, 1);
        const QList<Run> runs = Runs();
        qsizetype items = runs.size();
        for (const Run& run : runs)
            items += run.items;
        return std::max<qsizetype>(items, 1);
    }

    // Where the panel shows no submenu inside another: fills a group's submenu with its
    // contacts, a card's numbers apart and, where headed, each letter heading its contacts; a
    // group not listed says how many contacts it holds and offers the Phone Book instead.
    void FillApart(QMenu& container, Listing listing) const
    {
        if (listing == Listing::Said) {
            SayTooLarge(container);
            return;
        }
        if (Count() == 0) {
            SayEmpty(container);
            return;
        }
        const bool headed = listing == Listing::Headed;
        for (const Run& run : headed ? Runs() : QList<Run>{WholeRun()}) {
            if (headed) {
                auto* heading = new MyCocoaMenuItemMBS(run.Title(), StatusMenuTag::Header, &container);
                heading->setEnabled(false);
                container.addAction(heading);
            }
            FillRun(container, run.from, run.to, true);
        }
    }

    // Where the panel shows no submenu inside another and the top menu has room for rows more
    // items: the contacts straight in it where they fit there, else in runs by initial letter
    // (letters joined, a letter's contacts parted, by name, until each run fits a submenu and
    // the runs the top menu); where they cannot, an "All" that says how many there are.
    // items: how many the runs may hold in all.
    void FillTop(QMenu& top, qint32 rows, qsizetype items, const std::shared_ptr<const Filling>& self) const
    {
        if (!m_alpha && Count() <= rows) {
            FillRun(top, 0, Count(), false);
            return;
        }
        QList<Run> runs = Parted(Runs(), StatusMenuRoom::LargestSubmenu);
        if (!m_alpha || runs.size() > rows)
            runs = Joined(runs, rows);
        if (runs.size() <= rows && WholeRun().items <= items) {
            for (const Run& run : runs)
                AddRunSubmenu(top, run, self);
            return;
        }
        AddAllSaid(top);
    }

    // An "All" whose submenu says how many contacts there are and offers the Phone Book.
    void AddAllSaid(QMenu& top) const
    {
        auto* all = new MyCocoaMenuItemMBS(QStringLiteral("All"), StatusMenuTag::Header, &top);
        all->setIcon(m_images.group);
        QMenu* submenu = NewSubmenu(top);
        SayTooLarge(*submenu);
        all->setMenu(submenu);
        top.addAction(all);
    }

    // How many contacts the entry holds, and "Show in Phone Book" (SaidItems): each shows
    // them in the Phone Book window when chosen.
    void SayTooLarge(QMenu& container) const
    {
        for (const QString& title : {QStringLiteral("%L1 contacts").arg(Count()), QStringLiteral("Show in Phone Book")}) {
            auto* item = new MyCocoaMenuItemMBS(title, StatusMenuTag::ShowGroup, &container);
            item->Group = m_g;
            container.addAction(item);
        }
    }

private:
    // Contacts [from, to) of the snapshot entry, the items they make in a submenu (where a
    // card's numbers stand apart, each of them), the index letters (or name beginnings) they
    // run from and to, and the runs their submenu holds in turn, where it holds runs.
    struct Run {
        qint32 from = 0;
        qint32 to = 0;
        qsizetype items = 0;
        QString first, last;
        QList<Run> runs;
        QString Title() const { return first == last ? first : first + QStringLiteral(" – ") + last; }
    };

    qint32 Count() const { return m_contacts ? m_contacts->ContactCount() : 0; }

    // A card's items in a submenu: a row where the panel nests submenus, each of its numbers
    // where they stand apart.
    qsizetype ItemsOf(const AddressBookContact& contact) const
    {
        return m_apart ? std::max<qsizetype>(1, contact.phones.size()) : 1;
    }

    Run WholeRun() const
    {
        Run run{0, Count(), 0, {}, {}, {}};
        for (qint32 i = 0; i < run.to; ++i) {
            if (const AddressBookContactRef contact = m_contacts->Contact(i))
                run.items += ItemsOf(*contact);
        }
        return run;
    }

    // Runs of index letters that the snapshot's language files together, in the snapshot's
    // order, which keeps such letters together; the first contact always opens one. A run is
    // headed by its plainest letter (E for a run of É and E).
    QList<Run> Runs() const
    {
        QList<Run> runs;
        const IndexLetters letters(m_collation);
        QString runLetter, lastLetter;
        for (qint32 i = 0; i < Count(); ++i) {
            const AddressBookContactRef contact = m_contacts->Contact(i);
            if (!contact)
                continue;
            const qsizetype items = ItemsOf(*contact);
            const Naming naming = Name(*contact, m_lastNameFirst, m_showCompany);
            if (!runs.isEmpty() && naming.letter == lastLetter) {
                runs.last().to = i + 1;
                runs.last().items += items;
                continue;
            }
            lastLetter = naming.letter;
            // Nameless cards stand together, but with no letter.
            const bool lettered = naming.letter != NoLetter && runLetter != NoLetter;
            if (!runs.isEmpty() && lettered && letters.Same(naming.letter, runLetter)) {
                Run& run = runs.last();
                run.first = run.last = letters.Plainer(run.first, letters.Plain(naming.letter));
                run.to = i + 1;
                run.items += items;
                continue;
            }
            runLetter = naming.letter;
            const QString title = naming.letter == NoLetter ? naming.name : letters.Plain(naming.letter);
            runs.append({i, i + 1, items, title, title, {}});
        }
        return runs;
    }

    // Where the panel nests submenus: the entry's runs for a container of rows items, each run
    // holding at most a submenu's rows. Without the AlphaMenu setting neighbouring letters are
    // joined into as few runs as hold them; runs that the container cannot hold are gathered
    // into runs of runs, level by level, until it can.
    QList<Run> Stacked(qint32 rows) const
    {
        QList<Run> runs = Parted(Runs(), m_submenuRows);
        if (!m_alpha)
            runs = JoinedUpTo(runs, m_submenuRows);
        while (runs.size() > std::max(1, rows))
            runs = Gathered(runs);
        return runs;
    }

    // Neighbouring runs gathered, as evenly as may be, into as few runs of runs as hold at
    // most a submenu's rows each.
    QList<Run> Gathered(const QList<Run>& runs) const
    {
        const qsizetype outer = (runs.size() + m_submenuRows - 1) / m_submenuRows;
        const qsizetype each = (runs.size() + outer - 1) / outer;
        QList<Run> gathered;
        for (qsizetype i = 0; i < runs.size(); i += each) {
            const QList<Run> inner = runs.mid(i, each);
            Run run{inner.first().from, inner.last().to, 0, inner.first().first, inner.last().last, inner};
            for (const Run& part : inner)
                run.items += part.items;
            gathered.append(run);
        }
        return gathered;
    }

    // The headers of runs and of the runs inside them.
    static qsizetype Headers(const QList<Run>& runs)
    {
        qsizetype headers = runs.size();
        for (const Run& run : runs)
            headers += Headers(run.runs);
        return headers;
    }

    // Each run with more than most items parted into runs that fit, each named from and to by
    // the beginnings of its first and last contacts' names.
    QList<Run> Parted(const QList<Run>& runs, qsizetype most) const
    {
        QList<Run> parted;
        for (const Run& run : runs) {
            if (run.items <= most) {
                parted.append(run);
                continue;
            }
            Run part{run.from, run.from, 0, {}, {}, {}};
            for (qint32 i = run.from; i < run.to; ++i) {
                const AddressBookContactRef contact = m_contacts->Contact(i);
                const qsizetype items = contact ? ItemsOf(*contact) : 0;
                if (part.items > 0 && part.items + items > most) {
                    parted.append(Named(part));
                    part = Run{i, i, 0, {}, {}, {}};
                }
                part.to = i + 1;
                part.items += items;
            }
            if (part.items > 0)
                parted.append(Named(part));
        }
        return parted;
    }
    // A part named by the beginnings of its first and last contacts' names, each as long as
    // tells the two apart ("Sa – Sm").
    Run Named(Run part) const
    {
        const Naming first = NamingOf(part.from);
        const Naming last = NamingOf(part.to - 1);
        // Parts of one surname would all bear it alone ("Jensen", "Jensen", …): they are named by
        // the names their first and last contacts show ("Anna Jensen – David Jensen").
        if (first.filedBy.toCaseFolded() == last.filedBy.toCaseFolded()) {
            part.first = first.name;
            part.last = last.name;
            return part;
        }
        qsizetype common = 0;
        while (common < first.filedBy.size() && common < last.filedBy.size()
               && first.filedBy.at(common).toCaseFolded() == last.filedBy.at(common).toCaseFolded())
            ++common;
        // A space that tells "Van Dyke" from "Vandenberg" is no help to the eye ("Van  – Vand").
        part.first = Beginning(first.filedBy, common).trimmed();
        part.last = Beginning(last.filedBy, common).trimmed();
        return part;
    }

    Naming NamingOf(qint32 i) const
    {
        const AddressBookContactRef contact = m_contacts->Contact(i);
        return contact ? Name(*contact, m_lastNameFirst, m_showCompany) : Naming();
    }

    // The whole characters of name that cover its first length units and one more, the first
    // one in capitals.
    static QString Beginning(const QString& name, qsizetype length)
    {
        QString beginning;
        while (beginning.size() <= length && beginning.size() < name.size())
            beginning += Graphemes::First(name.mid(beginning.size()));
        return beginning.isEmpty() ? beginning : InitialOf(beginning) + beginning.mid(Graphemes::First(beginning).size());
    }

    // Neighbouring runs joined into as few as fit submenus; with the AlphaMenu setting, into
    // the smallest runs that the rows hold, so that each covers as few letters as may be.
    QList<Run> Joined(const QList<Run>& runs, qint32 rows) const
    {
        qsizetype least = StatusMenuRoom::LargestSubmenu;
        if (m_alpha && JoinedUpTo(runs, least).size() <= rows) {
            for (qsizetype most = 1; most < least;) {
                const qsizetype middle = (most + least) / 2;
                if (JoinedUpTo(runs, middle).size() <= rows)
                    least = middle;
                else
                    most = middle + 1;
            }
        }
        return JoinedUpTo(runs, least);
    }

    // Neighbouring runs joined as long as the joined run holds no more than most items.
    static QList<Run> JoinedUpTo(const QList<Run>& runs, qsizetype most)
    {
        QList<Run> joined;
        for (const Run& run : runs) {
            if (!joined.isEmpty() && joined.last().items + run.items <= most) {
                joined.last().to = run.to;
                joined.last().items += run.items;
                joined.last().last = run.last;
                continue;
            }
            joined.append(run);
        }
        return joined;
    }

    void AddRunSubmenu(QMenu& container, const Run& run, const std::shared_ptr<const Filling>& self) const
    {
        auto* header = new MyCocoaMenuItemMBS(run.Title(), StatusMenuTag::Header, &container);
        QMenu* submenu = NewSubmenu(container);
        if (run.runs.isEmpty()) {
            FillWhenShown(submenu, [self, from = run.from, to = run.to](QMenu& menu) { self->FillRun(menu, from, to, true); });
        } else {
            FillWhenShown(submenu, [self, runs = run.runs](QMenu& menu) {
                for (const Run& inner : runs)
                    self->AddRunSubmenu(menu, inner, self);
            });
        }
        header->setMenu(submenu);
        container.addAction(header);
    }

    // A group none of whose cards has a number shows that, never an empty submenu (which a panel
    // shows as a bare placeholder, or MATE's as a "Show Items" that brings nothing).
    static void SayEmpty(QMenu& container)
    {
        auto* item = new MyCocoaMenuItemMBS(QStringLiteral("No Contacts"), StatusMenuTag::Header, &container);
        item->setEnabled(false);
        container.addAction(item);
    }

    // inSubmenu: container is a submenu, where a card's submenu of numbers would stand inside
    // another.
    void FillRun(QMenu& container, qint32 from, qint32 to, bool inSubmenu) const
    {
        const bool numbersApart = inSubmenu && m_apart;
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
                    auto* phoneItem = new MyCocoaMenuItemMBS(NumberTitle(*contact, i), header, &menu);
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
            const QString title = name + " (" + NumberTitle(*contact, i) + ")";
            auto* item = new MyCocoaMenuItemMBS(title, StatusMenuTag::ContactPhone, &container);
            item->setIcon(kind.image);
            SetPhone(*item, contact, i, kind.type, m_g);
            item->CardName = name;
            AppGlobals::ABMenuItems.append(item);
            items.append(item);
        }
        return items;
    }

    // A number's label, and where the card gives that label to another number as well, the
    // number as the Phone Book shows it, which tells the two apart.
    static QString NumberTitle(const AddressBookContact& contact, qsizetype index)
    {
        const AddressBookContact::Phone& phone = contact.phones.at(index);
        const auto sameLabel = std::count_if(contact.phones.cbegin(), contact.phones.cend(),
                                             [&](const AddressBookContact::Phone& other) { return other.label == phone.label; });
        if (sameLabel < 2)
            return phone.label;
        return phone.label + ' ' + PhoneText::ShownLeftToRight(phone.value);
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
    qint32 m_submenuRows;
    bool m_apart;
    bool m_lastNameFirst = false;
    bool m_showCompany = false;
    bool m_alpha = false;
};

void StatusMenuContacts::Add()
{
    const auto groups = Globals::Groups;
    if (!groups || groups->GroupCount() == 0)
        return;
    m_menu.addSeparator();
    m_menu.setToolTipsVisible(true);
    const StatusMenuRoom room = StatusMenuRoom::OfScreen();
    const qint32 rows = room.RowsLeft(m_menu);
    const qint32 submenuRows = room.SubmenuRows();
    const bool apart = !StatusMenuRoom::PanelShowsNestedSubmenus();
    const bool whole = !apart && StatusMenuRoom::PanelReadsWholeMenu();
    const auto fillingOf = [&](qint32 g, bool inTopMenu) {
        return std::make_shared<const Filling>(m_images, m_meID, groups->Contacts(g), groups->Collation(), g,
                                               inTopMenu, submenuRows);
    };
    if (!Preferences::CurrentLocation().MenuShowGroups) {
        const auto filling = fillingOf(0, true);
        if (apart)
            filling->FillTop(m_menu, rows, StatusMenuRoom::ItemsLeft(m_menu), filling);
        else if (whole && filling->ItemsNested(rows) > StatusMenuRoom::LargestWholeRead - StatusMenuRoom::ItemsIn(m_menu))
            filling->AddAllSaid(m_menu);
        else
            filling->Fill(m_menu, rows, filling);
        return;
    }
    // The groups the top menu has no room for are listed in a submenu of their own; "All"
    // always stands in the top menu, so the contacts that fit are listed on any screen.
    const qint32 count = groups->GroupCount();
    const qint32 inTop = count <= rows ? count : std::max(1, rows - 1);
    // The items the groups' contacts may take where what the panel reads is bounded: on GNOME
    // what is sent ahead, less what each group listed in the top menu takes at least and what
    // "More Groups" does; where the panel reads the whole menu, what is left of that, less
    // each group's header and what it takes at least. Elsewhere a submenu is filled as it opens.
    qsizetype left = std::numeric_limits<qsizetype>::max();
    if (apart)
        left = StatusMenuRoom::ItemsLeft(m_menu) - SaidItems * inTop - (inTop < count ? 1 : 0);
    else if (whole)
        left = StatusMenuRoom::LargestWholeRead - StatusMenuRoom::ItemsIn(m_menu) - (1 + SaidItems) * qsizetype(count)
             - (count / submenuRows + 2);
    left = std::max<qsizetype>(0, left);

    // Each group listed takes its share of left, in order; one that does not fit what is left
    // says how many contacts it holds.
    const std::function<void(QMenu&, qint32)> addGroup = [&](QMenu& into, qint32 g) {
        auto* header = new MyCocoaMenuItemMBS(GroupName(g), StatusMenuTag::Header, &into);
        header->setIcon(m_images.group);
        QMenu* container = NewSubmenu(into);
        const auto filling = fillingOf(g, false);
        const Filling::Fit fit = apart   ? filling->ApartWithin(std::min<qsizetype>(left + SaidItems, StatusMenuRoom::LargestSubmenu))
                               : whole ? filling->NestedWithin(left + SaidItems)
                                       : Filling::Fit{Filling::Listing::Plain, SaidItems};
        left -= fit.items - SaidItems;
        FillWhenShown(container, [filling, apart, listing = fit.listing, submenuRows](QMenu& menu) {
            if (listing == Filling::Listing::Said)
                filling->SayTooLarge(menu);
            else if (apart)
                filling->FillApart(menu, listing);
            else
                filling->Fill(menu, submenuRows, filling);
        });
        header->setMenu(container);
        into.addAction(header);
    };
    for (qint32 g = 0; g < inTop; ++g)
        addGroup(m_menu, g);
    if (inTop == count)
        return;
    auto* more = new MyCocoaMenuItemMBS(QStringLiteral("More Groups"), StatusMenuTag::Header, &m_menu);
    more->setIcon(m_images.group);
    QMenu* container = NewSubmenu(m_menu);
    if (apart) {
        // Nothing opens inside it there: each group shows in the Phone Book when chosen, as many
        // as a submenu holds, the rest reached from the Phone Book.
        const qint32 rest = count - inTop;
        const qsizetype most = std::min<qsizetype>(StatusMenuRoom::LargestSubmenu, left + 1);
        const qint32 listed = rest <= most ? rest : qint32(most - 1);
        for (qint32 g = inTop; g < inTop + listed; ++g)
            AddShowGroup(*container, GroupName(g), g);
        if (listed < rest)
            AddShowGroup(*container, QStringLiteral("Show in Phone Book"), 0);
    } else {
        AddGroupPages(*container, inTop, count, submenuRows, submenuRows, addGroup);
    }
    more->setMenu(container);
    m_menu.addAction(more);
}

void StatusMenuContacts::AddShowGroup(QMenu& container, const QString& title, qint32 g)
{
    auto* item = new MyCocoaMenuItemMBS(title, StatusMenuTag::ShowGroup, &container);
    item->Group = g;
    container.addAction(item);
}

// Where there are more than rows, the groups go into pages of neighbouring groups named by their
// first and last, as many levels deep as keep each page within what a submenu shows.
void StatusMenuContacts::AddGroupPages(QMenu& into, qint32 from, qint32 to, qint32 rows, qint32 submenuRows,
                                       const std::function<void(QMenu&, qint32)>& addGroup)
{
    if (to - from <= rows) {
        for (qint32 g = from; g < to; ++g)
            addGroup(into, g);
        return;
    }
    qint64 page = submenuRows;
    while ((to - from + page - 1) / page > rows)
        page *= submenuRows;
    for (qint32 first = from; first < to; first += qint32(page)) {
        const qint32 last = qint32(std::min<qint64>(to, first + page));
        const QString title = last - first == 1 ? GroupName(first) : GroupName(first) + QStringLiteral(" – ") + GroupName(last - 1);
        auto* header = new MyCocoaMenuItemMBS(title, StatusMenuTag::Header, &into);
        QMenu* submenu = NewSubmenu(into);
        AddGroupPages(*submenu, first, last, submenuRows, submenuRows, addGroup);
        header->setMenu(submenu);
        into.addAction(header);
    }
}

QString StatusMenuContacts::GroupName(qint32 g)
{
    const AddressBookGroupRef group = Globals::Groups ? Globals::Groups->Group(g) : AddressBookGroupRef();
    return g == 0 || !group ? QStringLiteral("All") : group->name;
}
