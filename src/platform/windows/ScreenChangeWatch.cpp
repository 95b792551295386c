#include "platform/windows/ScreenChangeWatch.h"

#include "platform/windows/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// A window the user can move: not a menu, tool tip or a window the system keeps in place.
bool IsPlacedWindow(const QWidget* widget)
{
    if (!widget->isWindow() || widget->isMinimized() || widget->isMaximized() || widget->isFullScreen())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace

ScreenChangeWatch::ScreenChangeWatch()
{
    for (QScreen* screen : QGuiApplication::screens())
        Follow(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenChangeWatch::Follow);
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenChangeWatch::Changed);
}

ScreenChangeWatch& ScreenChangeWatch::Current()
{
    // Owned by the application, so it goes with it.
    static QPointer<ScreenChangeWatch> watch;
    if (!watch) {
        watch = new ScreenChangeWatch;
        watch->setParent(QCoreApplication::instance());
    }
    return *watch;
}

void ScreenChangeWatch::Follow(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChangeWatch::Changed);
}

void ScreenChangeWatch::Changed()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ScreenChangeWatch::BringBack, Qt::QueuedConnection);
}

void ScreenChangeWatch::BringBack()
{
    m_pending = false;
    const WindowPlacement& placement = WindowPlacement::Current();
    // Where the platform does not tell the windows' places there is nothing to compare.
    if (!placement.Reported())
        return;
    m_hidden.removeAll(nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!IsPlacedWindow(window))
            continue;
        if (window->isVisible()) {
            Place(window);
        } else if (window->testAttribute(Qt::WA_WState_ExplicitShowHide) && !m_hidden.contains(window)) {
            // Hidden after it was shown: it comes back where it was, which may be nowhere now.
            m_hidden.append(window);
            window->installEventFilter(this);
        }
    }
}

void ScreenChangeWatch::Place(QWidget* window)
{
    const QRect now(window->pos(), window->size());
    const QRect placed = WindowPlacement::Current().OnScreen(*window, now);
    if (placed != now) {
        window->move(placed.topLeft());
        window->resize(placed.size());
    }
}

bool ScreenChangeWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (m_hidden.removeAll(window) > 0) {
            window->removeEventFilter(this);
            if (WindowPlacement::Current().Reported() && IsPlacedWindow(window))
                Place(window);
        }
    }
    return QObject::eventFilter(watched, event);
}
