#pragma once

#include "dialing/StatusMenuView.h"

// The menu-bar status item and its menu as call control sees them: the status item of
// AppGlobals, the "Hang up" item and the "Recent Calls" item of the latest build.
class StatusMenu : public StatusMenuView {
public:
    bool Available() const override;
    void SetImages(const QIcon& image, const QIcon& alternateImage) override;
    bool HangUpMenuExists() const override;
    bool HangUpMenuEnabled() const override;
    void SetHangUpMenuEnabled(bool enabled) override;
    bool RecentCallsMenuExists() const override;
    void SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                               bool clearListEnabled) override;

    // Makes the status menu the current StatusMenuView and puts its builders into the
    // subsystem services; start-up calls it once.
    static void InstallServices();
};
