#pragma once

#include "support/StandInPanels.h"

#include <QHash>
#include <QSet>

// KDE Plasma's own menu (libdbusmenu-qt): reads one level at a time with every property, and
// each submenu of a level it reads one level down as Qt builds it; before a submenu shows it
// asks AboutToShow and waits for the answer, reading the level again where the answer is true or
// it holds nothing yet; a LayoutUpdated has a level it read before read again, except the first
// one naming a level it read again for an AboutToShow answered true, which it lets pass as
// already refreshed. The level read again for an answer true comes after the submenu was placed
// on the screen with what it held: one that grows then runs off the screen (grewAfterShown).
class PlasmaStandInPanel : public KdeStandInPanel {
public:
    PlasmaStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;
    void Close(int id) override;

    // The submenus that held more items than they were placed on the screen with, while open.
    QSet<int> grewAfterShown;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void Read(int id);
    void NoteGrowth();
    QSet<int> m_read;
    QSet<int> m_refreshed;
    // The rows each open submenu was placed on the screen with.
    QHash<int, qsizetype> m_placedRows;
};
