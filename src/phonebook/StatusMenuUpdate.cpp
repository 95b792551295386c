#include "phonebook/StatusMenuUpdate.h"

#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/MyLocCocoaMenuItemMBS.h"
#include "phonebook/StatusMenuTags.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

// Hidden items whose entries are gone, waiting for the menu to be opened again.
QList<QPointer<QAction>>& Retired()
{
    static auto* retired = new QList<QPointer<QAction>>;
    return *retired;
}

const QChar Gap(0x1f);

// What an entry is, whatever it is called or holds now: a card's number by the card's identity
// and the number itself under its label, a location by its identity, a separator by its place
// among the menu's separators, anything else by its command and title. A number is never known
// by its place among the card's numbers: a sync that adds or removes one before it would have
// the item the panel showed take another number.
QString Key(const QAction& action, qsizetype separators)
{
    if (action.isSeparator())
        return QStringLiteral("separator") + Gap + QString::number(separators);
    if (const auto* location = qobject_cast<const MyLocCocoaMenuItemMBS*>(&action)) {
        if (location->tag() < 0 || location->identity.isEmpty())
            return QStringLiteral("location") + Gap + QString::number(location->tag()) + Gap + location->Title();
        return QStringLiteral("location") + Gap + location->identity;
    }
    const auto* item = qobject_cast<const MyCocoaMenuItemMBS*>(&action);
    if (!item)
        return QStringLiteral("action") + Gap + action.text();
    const qint32 tag = item->tag();
    if (tag == StatusMenuTag::RecentCall)
        return QStringLiteral("recent") + Gap + item->Title() + Gap + item->PhoneNumber + Gap + item->personID;
    // Two cards may share an ID (two collections of one account, versions of a card in one
    // export): their files and what they hold tell them apart, not where they stand.
    const QString card = item->personCard ? item->personCard->Identity() : item->personID;
    const QString number = item->PhoneLabel + Gap + item->PhoneNumber;
    if (!item->personID.isEmpty() && tag == StatusMenuTag::ContactPhone && !item->CardName.isEmpty())
        return QStringLiteral("card's number") + Gap + card + Gap + number;
    if (!item->personID.isEmpty() && tag == StatusMenuTag::ContactPhone)
        return QStringLiteral("card") + Gap + card + Gap + number;
    if (!item->personID.isEmpty() && tag == StatusMenuTag::Header)
        return QStringLiteral("card of numbers") + Gap + card;
    if (!item->personID.isEmpty() && tag > 0)
        return QStringLiteral("phone") + Gap + number;
    return QStringLiteral("command") + Gap + QString::number(tag) + Gap + item->Title();
}

QList<QString> Keys(const QList<QAction*>& actions)
{
    QList<QString> keys;
    keys.reserve(actions.size());
    qsizetype separators = 0;
    for (const QAction* action : actions) {
        keys.append(Key(*action, separators));
        if (action->isSeparator())
            ++separators;
    }
    return keys;
}

// The indexes into matched (each a place in the live menu, or -1) of the longest run of
// places that rise: those entries keep their items where they stand; any other kept entry
// has moved, and an item moved in a menu is a new item to the panel all the same.
QSet<qsizetype> Staying(const QList<qsizetype>& matched)
{
    QList<qsizetype> tails;    // index into matched of the smallest tail of each run length
    QList<qsizetype> previous(matched.size(), -1);
    for (qsizetype i = 0; i < matched.size(); ++i) {
        if (matched.at(i) < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), matched.at(i),
                                         [&](qsizetype t, qsizetype place) { return matched.at(t) < place; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QSet<qsizetype> staying;
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
        staying.insert(i);
    return staying;
}

bool SameIcon(const QIcon& a, const QIcon& b)
{
    return a.cacheKey() == b.cacheKey() || (a.isNull() && b.isNull());
}

// Each setter tells the panel of a change, so only what differs is set.
void TakeStates(QAction& live, const QAction& fresh)
{
    if (live.text() != fresh.text())
        live.setText(fresh.text());
    if (live.toolTip() != fresh.toolTip())
        live.setToolTip(fresh.toolTip());
    if (!SameIcon(live.icon(), fresh.icon()))
        live.setIcon(fresh.icon());
    if (live.shortcut() != fresh.shortcut())
        live.setShortcut(fresh.shortcut());
    if (live.data() != fresh.data())
        live.setData(fresh.data());
    if (live.isCheckable() != fresh.isCheckable())
        live.setCheckable(fresh.isCheckable());
    if (live.isChecked() != fresh.isChecked())
        live.setChecked(fresh.isChecked());
    if (live.isEnabled() != fresh.isEnabled())
        live.setEnabled(fresh.isEnabled());
    if (auto* item = qobject_cast<MyCocoaMenuItemMBS*>(&live))
        item->TakeValuesOf(*qobject_cast<const MyCocoaMenuItemMBS*>(&fresh));
    else if (auto* location = qobject_cast<MyLocCocoaMenuItemMBS*>(&live))
        location->TakeValuesOf(*qobject_cast<const MyLocCocoaMenuItemMBS*>(&fresh));
}

void Retire(QAction& action)
{
    action.setVisible(false);
    Retired().append(&action);
}

void AdoptSubmenu(QMenu& live, QMenu& submenu);

// A fresh item, with its submenus and their items, comes to belong to the menu it goes
// into: what the fresh menu still holds is dropped with it.
void Adopt(QMenu& live, QAction& fresh)
{
    fresh.setParent(&live);
    if (QMenu* submenu = fresh.menu())
        AdoptSubmenu(live, *submenu);
}

void AdoptSubmenu(QMenu& live, QMenu& submenu)
{
    submenu.setParent(&live, submenu.windowFlags());
    const QList<QAction*> items = submenu.actions();
    for (QAction* item : items)
        Adopt(submenu, *item);
}

// A phone's item carries the handle of its card's item; under an item kept for the card,
// the handle of the kept one.
void ReferToKeptCard(const QList<QAction*>& fresh, const QAction* freshCard, const QAction* liveCard)
{
    const auto* from = qobject_cast<const MyCocoaMenuItemMBS*>(freshCard);
    const auto* to = qobject_cast<const MyCocoaMenuItemMBS*>(liveCard);
    if (!from || !to)
        return;
    for (QAction* action : fresh) {
        auto* phone = qobject_cast<MyCocoaMenuItemMBS*>(action);
        if (phone && phone->tag() == from->Handle())
            phone->setTag(to->Handle());
    }
}

void MergeLevel(QMenu& live, QMenu& fresh, QHash<QAction*, QAction*>& kept);

void MergeSubmenus(QMenu& live, QAction& liveItem, QAction& freshItem, QHash<QAction*, QAction*>& kept)
{
    QMenu* freshSub = freshItem.menu();
    QMenu* liveSub = liveItem.menu();
    if (freshSub == liveSub)
        return;
    if (liveSub && freshSub && !liveSub->actions().isEmpty()) {
        // What the panel may have read of this submenu is kept: the fresh one is filled
        // now, as it would be when shown, to be compared.
        if (freshSub->actions().isEmpty())
            emit freshSub->aboutToShow();
        ReferToKeptCard(freshSub->actions(), &freshItem, &liveItem);
        MergeLevel(*liveSub, *freshSub, kept);
        return;
    }
    // Never filled, so never read: the fresh one, filled when it shows, takes its place.
    if (freshSub)
        AdoptSubmenu(live, *freshSub);
    liveItem.setMenu(freshSub);
    if (liveSub)
        liveSub->deleteLater();
}

void MergeLevel(QMenu& live, QMenu& fresh, QHash<QAction*, QAction*>& kept)
{
    QSet<QAction*> retired;
    for (const QPointer<QAction>& action : Retired())
        retired.insert(action.data());
    QList<QAction*> liveItems;
    for (QAction* action : live.actions()) {
        if (!retired.contains(action))
            liveItems.append(action);
    }
    const QList<QAction*> freshItems = fresh.actions();
    const QList<QString> liveKeys = Keys(liveItems);
    const QList<QString> freshKeys = Keys(freshItems);

    QHash<QString, QList<qsizetype>> places;
    for (qsizetype i = liveItems.size() - 1; i >= 0; --i)
        places[liveKeys.at(i)].append(i);
    QList<qsizetype> matched(freshItems.size(), -1);
    for (qsizetype i = 0; i < freshItems.size(); ++i) {
        auto found = places.find(freshKeys.at(i));
        if (found != places.end() && !found->isEmpty())
            matched[i] = found->takeLast();
    }
    const QSet<qsizetype> staying = Staying(matched);

    QSet<qsizetype> stayingPlaces;
    for (const qsizetype i : staying)
        stayingPlaces.insert(matched.at(i));
    for (qsizetype place = 0; place < liveItems.size(); ++place) {
        if (!stayingPlaces.contains(place))
            Retire(*liveItems.at(place));
    }

    // From the end, so that each new item goes in before the one after it.
    QAction* before = nullptr;
    for (qsizetype i = freshItems.size() - 1; i >= 0; --i) {
        QAction* freshItem = freshItems.at(i);
        if (staying.contains(i)) {
            QAction* liveItem = liveItems.at(matched.at(i));
            TakeStates(*liveItem, *freshItem);
            MergeSubmenus(live, *liveItem, *freshItem, kept);
            kept.insert(freshItem, liveItem);
            before = liveItem;
            continue;
        }
        fresh.removeAction(freshItem);
        Adopt(live, *freshItem);
        live.insertAction(before, freshItem);
        before = freshItem;
    }
}

} // namespace

QHash<QAction*, QAction*> StatusMenuUpdate::Merge(QMenu& live, QMenu& fresh)
{
    QHash<QAction*, QAction*> kept;
    MergeLevel(live, fresh, kept);
    return kept;
}

void StatusMenuUpdate::DropRetired()
{
    const QList<QPointer<QAction>> retired = std::exchange(Retired(), {});
    for (const QPointer<QAction>& action : retired) {
        if (!action)
            continue;
        const QList<QObject*> holders = action->associatedObjects();
        for (QObject* holder : holders) {
            if (auto* menu = qobject_cast<QWidget*>(holder))
                menu->removeAction(action);
        }
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
        action->deleteLater();
    }
}
