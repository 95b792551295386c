#pragma once

#include "support/StandInPanels.h"

#include <QSet>

// KDE Plasma's own menu (libdbusmenu-qt): reads one level at a time with every property; before a
// submenu shows it asks AboutToShow and waits for the answer, reading the level again where the
// answer is true or it holds nothing yet; a LayoutUpdated has a level it read before read again,
// except the first one naming a level it read again for an AboutToShow answered true, which it
// lets pass as already refreshed.
class PlasmaStandInPanel : public KdeStandInPanel {
public:
    PlasmaStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void Read(int id);
    QSet<int> m_read;
    QSet<int> m_refreshed;
};
