/*
 * Opening a submenu notes its row count, asks AboutToShow, then fetches; later fetches are
 * measured against that count until the submenu closes.
 */
#include "support/PlasmaStandInPanel.h"

PlasmaStandInPanel::PlasmaStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : KdeStandInPanel(busAddress, service, path, "stand-in-plasma-panel")
{
}

void PlasmaStandInPanel::Attach()
{
    FetchLevel(0);
    Settle();
    // The user opens the menu.
    if (Call("AboutToShow", {0}).arguments().value(0).toBool())
        FetchLevel(0);
    Event(0, "opened");
    Settle();
}

bool PlasmaStandInPanel::Open(int id)
{
    if (!HoldsSubmenu(id))
        return false;
    // Counted before the call, whose handling may add rows: 3 here and 5 after the fetch is
    // growth.
    m_placedRows.insert(id, Labels(id).size());
    const bool needUpdate = Call("AboutToShow", {id}).arguments().value(0).toBool();
    // What was told before the answer is taken before it.
    if (dirty) {
        dirty = false;
        // Runs before m_refreshed gets this id below, or an older change would use up the entry
        // meant for the one after the fetch.
        LayoutChanged(std::exchange(dirtyParents, {}));
    }
    if (needUpdate || ItemOf(id).children.isEmpty()) {
        FetchLevel(id);
        m_refreshed.insert(id);
    }
    items[id].open = true;
    Event(id, "opened");
    Settle();
    NoteGrowth();
    return true;
}

void PlasmaStandInPanel::Close(int id)
{
    m_placedRows.remove(id);
    KdeStandInPanel::Close(id);
}

void PlasmaStandInPanel::LayoutChanged(const QSet<int>& parents)
{
    for (const int parent : parents) {
        // An entry excuses one change only: the next one naming the same parent is read.
        if (m_refreshed.remove(parent))
            continue;
        if (parent == 0 || HoldsSubmenu(parent))
            FetchLevel(parent);
    }
    NoteGrowth();
}

void PlasmaStandInPanel::NoteGrowth()
{
    for (auto it = m_placedRows.cbegin(); it != m_placedRows.cend(); ++it) {
        if (Labels(it.key()).size() > it.value())
            grewAfterShown.insert(it.key());
    }
}
