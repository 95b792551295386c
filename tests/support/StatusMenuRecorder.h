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
    void SetImages(const QIcon& image, const QIcon& alternateImage) override;
    bool HangUpMenuExists() const override;
    bool HangUpMenuEnabled() const override;
    void SetHangUpMenuEnabled(bool enabled) override;
    bool RecentCallsMenuExists() const override;
    void SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                               bool clearListEnabled) override;

    bool available = true;
    // An image as a status item of 20 x 22 pixels shows it.
    static QImage Shown(const QIcon& image);

    // Every image and alternate image set, in order, as they show at 20 x 22 pixels.
    QList<QPair<QImage, QImage>> images;
    bool hangUpMenuExists = true;
    bool hangUpMenuEnabled = false;
    bool recentCallsMenuExists = true;
    int submenuBuilds = 0;
    QList<RecentCallMenuItem> recentItems; // the submenu of the last build
    bool clearListEnabled = false;
};
