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
