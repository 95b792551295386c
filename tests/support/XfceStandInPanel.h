#pragma once

#include "support/StandInPanels.h"

#include <QHash>

// Xfce's panel (libdbusmenu-gtk): reads the whole menu naming the properties it shows, then
// every new item's properties, and reads it whole again after each LayoutUpdated; before a
// submenu shows it asks AboutToShowGroup without wanting the answer, then tells "opened"; of the
// top menu (Open(0)) it tells nothing more than that question. A submenu it put on the screen
// with its placeholder alone keeps showing that placeholder while open, whatever it reads
// meanwhile: GTK never grows it.
class XfceStandInPanel : public StandInPanel {
public:
    XfceStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;
    void Close(int id) override;
    int Find(const QString& label, int parent = 0) const override;
    QStringList Labels(int id) const override;

    // Where false, a submenu opens with "opened" alone.
    bool asksAboutToShow = true;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void ReadWhole();
    void AskAboutToShowGroup(int id);
    bool ShowsPlaceholder(int id) const;
    // The open submenus shown with their placeholder, and what they show.
    QHash<int, QStringList> m_showsPlaceholder;
};
