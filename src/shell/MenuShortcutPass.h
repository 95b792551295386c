#pragma once

#include <QObject>

class Menu;

// Runs an enabling pass of the menu bar before a key with Ctrl, Alt or Meta reaches the
// shortcuts, so a shortcut finds its item enabled or disabled as the menu would show it
// now, not as it stood when a menu was last opened. One per Menu, owned by it.
class MenuShortcutPass : public QObject {
    Q_OBJECT
public:
    // Installs the pass for bar unless it has one already.
    static void Install(Menu& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuShortcutPass(Menu& bar);

    Menu& m_bar;
};
