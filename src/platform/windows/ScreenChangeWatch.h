#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QScreen;
class QWidget;

// When a screen goes away or its available area shrinks (a monitor unplugged, a panel
// grown, a resolution lowered), every shown window that no longer keeps its title bar on
// a screen is brought back onto the nearest one (WindowPlacement::Place); a window hidden
// meanwhile (the Phone Book while the program is in the background) is looked at when it
// shows again.
class ScreenChangeWatch : public QObject {
    Q_OBJECT
public:
    // The watch of the run; it follows the screens from its first use on.
    static ScreenChangeWatch& Current();

private:
    ScreenChangeWatch();

    void Follow(QScreen* screen);
    // Looks at the windows once the screens have settled: one change of monitors comes
    // as several signals.
    void Changed();
    void BringBack();
    void Place(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_pending = false;
    QList<QPointer<QWidget>> m_hidden;
};
