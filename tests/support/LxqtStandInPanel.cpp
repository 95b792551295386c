/*
 * Reads the menu level by level, recursing into each submenu, and reads a subtree again when
 * AboutToShow or a layout change calls for it.
 */
#include "support/LxqtStandInPanel.h"

LxqtStandInPanel::LxqtStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : KdeStandInPanel(busAddress, service, path, "stand-in-lxqt-panel")
{
}

void LxqtStandInPanel::Attach()
{
    FetchTree(0);
    Settle();
}

void LxqtStandInPanel::FetchTree(int parent)
{
    FetchLevel(parent);
    // value() gives a copy of the item, so the reads further down may change items without
    // disturbing this loop.
    for (const int child : items.value(parent).children) {
        if (HoldsSubmenu(child))
            FetchTree(child);
    }
}

bool LxqtStandInPanel::Open(int id)
{
    if (!HoldsSubmenu(id))
        return false;
    if (Call("AboutToShow", {id}).arguments().value(0).toBool())
        FetchTree(id);
    items[id].open = true;
    Event(id, "opened");
    Settle();
    return true;
}

void LxqtStandInPanel::LayoutChanged(const QSet<int>& parents)
{
    for (const int parent : parents) {
        if (items.contains(parent))
            FetchTree(parent);
    }
}
