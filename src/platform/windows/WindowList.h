#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The program's windows in the order in which the window system stacks them, index 0
// frontmost. Qt does not tell the stacking order, so the list follows it: a window comes
// to the front when it is shown, raised or activated. It counts the visible windows that
// the user can bring forward: no menus, tool tips or panels that never take the focus.
class WindowList : public QObject {
    Q_OBJECT
public:
    // The list of the run; it follows the windows from its first use on.
    static WindowList& Current();

    // The windows, frontmost first.
    QList<QWidget*> Windows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowList();

    // The windows brought forward, latest first.
    QList<QPointer<QWidget>> m_forward;
};
