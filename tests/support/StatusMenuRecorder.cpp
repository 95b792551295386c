#include "support/StatusMenuRecorder.h"

StatusMenuRecorder::StatusMenuRecorder() { SetCurrent(this); }

StatusMenuRecorder::~StatusMenuRecorder()
{
    if (Current() == this)
        SetCurrent(nullptr);
}

bool StatusMenuRecorder::Available() const { return available; }

void StatusMenuRecorder::SetImages(const QImage& image, const QImage& alternateImage)
{
    images.append({image, alternateImage});
}

bool StatusMenuRecorder::HangUpMenuExists() const { return hangUpMenuExists; }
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
