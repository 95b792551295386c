#pragma once

#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"

#include <QLineEdit>

// A one-line text field that selects its whole text when Edit > Select All is chosen
// while it has the keyboard focus.
class SAEditField : public QLineEdit, public MenuCommandTarget {
    Q_OBJECT
public:
    explicit SAEditField(QWidget* parent = nullptr);

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

    // Selects the whole text. Returns False, so the window's and the application's
    // handlers of the item still run.
    bool _EditSelectall_Action();

private:
    MenuHandlers m_menuCommands;
};
