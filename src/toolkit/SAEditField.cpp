/*
 * Binds the EditSelectall menu command to a handler that selects the text inside
 * ExceptionHandler::Guarded, and leaves the command open to further handlers.
 */
#include "toolkit/SAEditField.h"

#include "shell/ExceptionHandler.h"

SAEditField::SAEditField(QWidget* parent)
    : QLineEdit(parent)
{
    m_menuCommands.Bind(QStringLiteral("EditSelectall"), [this] { return _EditSelectall_Action(); });
}

bool SAEditField::_EditSelectall_Action()
{
    return ExceptionHandler::Guarded("SAEditField.EditSelectall", [&] {
        setSelection(0, text().length());
        return false;
    });
}
