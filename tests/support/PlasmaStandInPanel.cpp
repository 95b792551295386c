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
}

bool PlasmaStandInPanel::Open(int id)
{
    if (!HoldsSubmenu(id))
        return false;
    const bool needUpdate = Call("AboutToShow", {id}).arguments().value(0).toBool();
    if (needUpdate) {
        Read(id);
        m_refreshed.insert(id);
    } else if (!m_read.contains(id)) {
        Read(id);
    }
    items[id].open = true;
    Event(id, "opened");
    Settle();
    return true;
}

void PlasmaStandInPanel::LayoutChanged(const QSet<int>& parents)
{
    for (const int parent : parents) {
        if (m_refreshed.remove(parent))
            continue;
        if (m_read.contains(parent))
            Read(parent);
    }
}
