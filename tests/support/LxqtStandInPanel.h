#pragma once

#include "support/StandInPanels.h"

// LXQt's panel (libdbusmenu-qt): reads one level at a time with every property, the top and at
// once every submenu level as Qt builds the menus; before a menu shows it asks AboutToShow and
// waits for the answer, reading that level again only where the answer is true; a LayoutUpdated
// has the level it names read again.
class LxqtStandInPanel : public KdeStandInPanel {
public:
    LxqtStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void FetchTree(int parent);
};
