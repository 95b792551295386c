#pragma once

#include "support/StandInPanels.h"

#include <QHash>
#include <QSet>

// KDE Plasma's own menu (libdbusmenu-qt): reads the top level as it takes the item, and a level
// at a time with every property, learning a submenu's number only with the level that holds it.
// A submenu is placed on the screen at once with what it holds; AboutToShow's answer comes after,
// and the level is read then where the answer is true or the submenu holds nothing: one that
// grows so runs off the screen (grewAfterShown). A LayoutUpdated has the level it names read
// again where the panel holds that submenu (one it does not know yet is dropped), except the
// first one naming a level it read again for an AboutToShow, which it lets pass as refreshed.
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
    void NoteGrowth();
    QSet<int> m_refreshed;
    // The rows each open submenu was placed on the screen with.
    QHash<int, qsizetype> m_placedRows;
};
