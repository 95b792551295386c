#pragma once

#include <QObject>

class Menu;

// The enabling passes of the menu bar that the desktop would run besides the one before a
// menu opens: before a key with Ctrl, Alt or Meta reaches the shortcuts (so a shortcut
// finds its item as the menu would show it now), when a window is activated or
// deactivated, and when Alt is released (the card button follows the Alt key only at
// passes). One per Menu, owned by it.
class MenuEnablingPasses : public QObject {
    Q_OBJECT
public:
    // Installs the passes for bar unless it has them already.
    static void Install(Menu& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuEnablingPasses(Menu& bar);

    Menu& m_bar;
};
