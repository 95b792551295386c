/*
 * Makes itself the current status menu on construction and keeps what is set on it in public
 * fields, with icons turned into plain images that can be compared.
 */
#include "support/StatusMenuRecorder.h"

StatusMenuRecorder::StatusMenuRecorder() { SetCurrent(this); }

StatusMenuRecorder::~StatusMenuRecorder()
{
    // A recorder made later may have taken the place; it stays current.
    if (Current() == this)
        SetCurrent(nullptr);
}

bool StatusMenuRecorder::Available() const { return available; }

// The fixed ratio of 1.0 keeps the size independent of the screen's scaling.
QImage StatusMenuRecorder::Shown(const QIcon& image) { return image.pixmap(QSize(20, 22), 1.0).toImage(); }

void StatusMenuRecorder::SetImages(const QIcon& image, const QIcon& alternateImage)
{
    images.append({Shown(image), Shown(alternateImage)});
}

bool StatusMenuRecorder::HangUpMenuExists() const { return hangUpMenuExists; }
// Without the menu item this is false, whatever was set.
bool StatusMenuRecorder::HangUpMenuEnabled() const { return hangUpMenuExists && hangUpMenuEnabled; }
void StatusMenuRecorder::SetHangUpMenuEnabled(bool enabled) { hangUpMenuEnabled = enabled; }
bool StatusMenuRecorder::RecentCallsMenuExists() const { return recentCallsMenuExists; }

void StatusMenuRecorder::SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                                               bool clearListEnabled)
{
    ++submenuBuilds;
    recentItems = items;
    this->clearListEnabled = clearListEnabled;
}
