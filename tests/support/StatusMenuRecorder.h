#pragma once

#include "dialing/StatusMenuView.h"

#include <QList>
#include <QPair>

// Stands in for the menu-bar status item and its menu while it lives: registers itself as
// the current one and records what the program sets on it.
class StatusMenuRecorder : public StatusMenuView {
public:
    StatusMenuRecorder();
    ~StatusMenuRecorder() override;

    bool Available() const override;
    void SetImages(const QImage& image, const QImage& alternateImage) override;
    bool HangUpMenuExists() const override;
    bool HangUpMenuEnabled() const override;
    void SetHangUpMenuEnabled(bool enabled) override;
    bool RecentCallsMenuExists() const override;
    void SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                               bool clearListEnabled) override;

    bool available = true;
    QList<QPair<QImage, QImage>> images; // every image and alternate image set, in order
    bool hangUpMenuExists = true;
    bool hangUpMenuEnabled = false;
    bool recentCallsMenuExists = true;
    int submenuBuilds = 0;
    QList<RecentCallMenuItem> recentItems; // the submenu of the last build
    bool clearListEnabled = false;
};
