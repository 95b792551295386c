#pragma once

#include "support/StandInPanels.h"

// Xfce's panel (libdbusmenu-gtk): reads the whole menu naming the properties it shows, then
// every new item's properties, and reads it whole again after each LayoutUpdated; before a
// submenu shows it asks AboutToShowGroup without wanting the answer, then tells "opened"; of the
// top menu (Open(0)) it tells nothing more than that question.
class XfceStandInPanel : public StandInPanel {
public:
    XfceStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;

    // Where false, a submenu opens with "opened" alone.
    bool asksAboutToShow = true;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void ReadWhole();
    void AskAboutToShowGroup(int id);
};
