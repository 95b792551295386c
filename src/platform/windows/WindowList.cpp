/*
 * Records which top-level widgets came forward last and sorts the program's windows by that
 * record. An event filter on the application moves a widget to the head of m_forward; Windows()
 * takes Qt's present top-level widgets and ranks them by their position there. The application
 * must exist before the first Current() call, since the constructor installs the filter on it.
 */
#include "platform/windows/WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

bool IsProgramWindow(const QWidget* widget)
{
    if (!widget->isWindow() || !widget->isVisible()
        || widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowList::WindowList() { QCoreApplication::instance()->installEventFilter(this); }

WindowList& WindowList::Current()
{
    // Owned by the application, so it goes with it.
    static QPointer<WindowList> list;
    if (!list) {
        list = new WindowList;
        list->setParent(QCoreApplication::instance());
    }
    return *list;
}

bool WindowList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ZOrderChange:
    case QEvent::WindowActivate:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
            // Removing the old entry before prepending keeps a window in the list once; entries of
            // deleted windows go in the same pass.
            m_forward.removeIf([widget](const QPointer<QWidget>& w) { return !w || w == widget; });
            m_forward.prepend(widget);
        }
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

QList<QWidget*> WindowList::Windows() const
{
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* widget) { return !IsProgramWindow(widget); });
    // Windows never brought forward keep their order behind the others.
    const auto rank = [this](QWidget* widget) {
        const qsizetype position = m_forward.indexOf(widget);
        // With three entries in m_forward, a window not among them ranks 3, behind positions 0 to
        // 2.
        return position < 0 ? m_forward.size() : position;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&rank](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return windows;
}
