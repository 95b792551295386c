#include "support/PlasmaStandInPanel.h"

PlasmaStandInPanel::PlasmaStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : KdeStandInPanel(busAddress, service, path, "stand-in-plasma-panel")
{
}

void PlasmaStandInPanel::Attach()
{
    Call("AboutToShow", {0});
    Read(0);
    Event(0, "opened");
    Settle();
}

void PlasmaStandInPanel::Read(int id)
{
    FetchLevel(id);
    m_read.insert(id);
    for (const int child : items.value(id).children) {
        if (HoldsSubmenu(child)) {
            FetchLevel(child);
            m_read.insert(child);
        }
    }
}

bool PlasmaStandInPanel::Open(int id)
{
    if (!HoldsSubmenu(id))
        return false;
    const bool needUpdate = Call("AboutToShow", {id}).arguments().value(0).toBool();
    // Placed with what it holds; a level never read is read before.
    if (!m_read.contains(id))
        Read(id);
    m_placedRows.insert(id, Labels(id).size());
    if (needUpdate) {
        Read(id);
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
        if (m_refreshed.remove(parent))
            continue;
        if (m_read.contains(parent))
            Read(parent);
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
