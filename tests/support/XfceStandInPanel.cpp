#include "support/XfceStandInPanel.h"

namespace {
const QString Interface = QStringLiteral("com.canonical.dbusmenu");
}

XfceStandInPanel::XfceStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : StandInPanel(busAddress, service, path, "stand-in-xfce-panel")
{
}

void XfceStandInPanel::Attach()
{
    ReadWhole();
    Settle();
}

void XfceStandInPanel::ReadWhole()
{
    const QDBusMessage reply = Call(
        "GetLayout",
        {0, -1, QStringList{"type", "label", "visible", "enabled", "children-display", "accessible-desc"}});
    const QList<int> made = TakeLayout(reply);
    DropUnreached();
    ReadGroupProperties(made);
}

bool XfceStandInPanel::Open(int id)
{
    if (id == 0) {
        AskAboutToShowGroup(id);
        Settle();
        return true;
    }
    if (!HoldsSubmenu(id))
        return false;
    // Shown as it is held at the click: the answer is not waited for.
    if (ShowsPlaceholder(id))
        m_showsPlaceholder.insert(id, StandInPanel::Labels(id));
    if (asksAboutToShow)
        AskAboutToShowGroup(id);
    items[id].open = true;
    Event(id, "opened");
    Settle();
    return true;
}

// Sent without waiting: the call carries the no-reply flag, and no answer is read.
void XfceStandInPanel::AskAboutToShowGroup(int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, Interface, "AboutToShowGroup");
    call.setArguments({QVariant::fromValue(QList<int>{id})});
    bus.send(call);
}

void XfceStandInPanel::LayoutChanged(const QSet<int>&) { ReadWhole(); }

void XfceStandInPanel::Close(int id)
{
    m_showsPlaceholder.remove(id);
    StandInPanel::Close(id);
}

// Nothing in a submenu showing its placeholder can be clicked.
int XfceStandInPanel::Find(const QString& label, int parent) const
{
    return m_showsPlaceholder.contains(parent) ? 0 : StandInPanel::Find(label, parent);
}

QStringList XfceStandInPanel::Labels(int id) const
{
    const auto shown = m_showsPlaceholder.constFind(id);
    return shown != m_showsPlaceholder.cend() ? *shown : StandInPanel::Labels(id);
}

// The one item that shows is greyed: the placeholder ("…"), or a submenu with nothing to offer.
bool XfceStandInPanel::ShowsPlaceholder(int id) const
{
    int shows = 0;
    bool greyed = true;
    for (const int child : items.value(id).children) {
        const QVariantMap properties = items.value(child).properties;
        if (!properties.value("visible", true).toBool() || properties.value("type").toString() == "separator")
            continue;
        ++shows;
        greyed = greyed && !properties.value("enabled", true).toBool();
    }
    return shows == 1 && greyed;
}
