#pragma once

#include "support/StandInPanels.h"

// MATE's notification area (a reader of its own): reads the whole menu naming every property it
// shows; at each reply, and after each LayoutUpdated (read again from the top), it throws all
// its items away and builds each from that reply alone. It tells "opened" and AboutToShow for
// the top menu only: a submenu opens on what the panel holds, never asked to fill.
class MateStandInPanel : public StandInPanel {
public:
    MateStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;
    // A submenu closes in the panel alone; the top menu tells it.
    void Close(int id) override;
    // The user opens the top menu.
    void OpenTop();

    int wholeReads = 0;

protected:
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void ReadWhole();
};
