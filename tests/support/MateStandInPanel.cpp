/*
 * Keeps its menu as one snapshot: attaching, a true answer to AboutToShow and any layout change
 * all go through ReadWhole, which replaces every item.
 */
#include "support/MateStandInPanel.h"

MateStandInPanel::MateStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : StandInPanel(busAddress, service, path, "stand-in-mate-panel")
{
}

void MateStandInPanel::Attach()
{
    ReadWhole();
    OpenTop();
}

void MateStandInPanel::OpenTop()
{
    // The top menu reports "opened" first and asks AboutToShow after it.
    Event(0, "opened");
    if (Call("AboutToShow", {0}).arguments().value(0).toBool())
        ReadWhole();
    Settle();
}

void MateStandInPanel::ReadWhole()
{
    // Starts at the root, 0; the depth -1 asks for all levels below it.
    const QDBusMessage reply = Call("GetLayout", {0, -1, QStringList{"accessible-desc", "children-display",
                                                                      "disposition", "enabled", "icon-data",
                                                                      "icon-name", "label", "shortcut",
                                                                      "toggle-type", "toggle-state", "type",
                                                                      "visible"}});
    // A failed read leaves the previous items and the count untouched.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return;
    ++wholeReads;
    // Items absent from the new reply must not linger; the open marks that Open set go with them.
    items.clear();
    TakeLayout(reply);
}

bool MateStandInPanel::Open(int id)
{
    if (!HoldsSubmenu(id))
        return false;
    items[id].open = true;
    return true;
}

void MateStandInPanel::Close(int id)
{
    if (id == 0) {
        StandInPanel::Close(id);
        return;
    }
    if (items.contains(id))
        items[id].open = false;
}

void MateStandInPanel::LayoutChanged(const QSet<int>&) { ReadWhole(); }
