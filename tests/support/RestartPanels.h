#pragma once

#include "dialing/restartActionsWD.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

namespace RestartPanels {

// The after-call panel on screen, or nullptr.
inline restartActionsWD* Shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* panel = qobject_cast<restartActionsWD*>(widget);
        if (panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// Lets panels that have closed go.
inline void ReleaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Closes every panel and lets it go, so the next test starts without one.
inline void CloseAll()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<restartActionsWD*>(widget))
            panel->close();
    }
    ReleaseClosed();
}

} // namespace RestartPanels
