#pragma once

#include <QObject>

class QScreen;

// When a screen goes away or its available area shrinks (a monitor unplugged, a panel
// grown, a resolution lowered), every shown window that no longer keeps its title bar on
// a screen is brought back onto the nearest one (WindowPlacement::Place).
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

    bool m_pending = false;
};
