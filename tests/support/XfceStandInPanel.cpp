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
    if (id != 0 && !HoldsSubmenu(id))
        return false;
    if (asksAboutToShow || id == 0) {
        // Sent without waiting: the call carries the no-reply flag, and no answer is read.
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, Interface, "AboutToShowGroup");
        call.setArguments({QVariant::fromValue(QList<int>{id})});
        bus.send(call);
    }
    if (id == 0) {
        Settle();
        return true;
    }
    items[id].open = true;
    Event(id, "opened");
    Settle();
    return true;
}

void XfceStandInPanel::LayoutChanged(const QSet<int>&) { ReadWhole(); }
