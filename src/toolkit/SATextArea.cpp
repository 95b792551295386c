/*
 * Binds the EditSelectall menu command of a multi-line plain text field to a handler that selects
 * everything and returns false, as SAEditField does.
 */
#include "toolkit/SATextArea.h"

#include "shell/ExceptionHandler.h"

SATextArea::SATextArea(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_menuCommands.Bind(QStringLiteral("EditSelectall"), [this] { return _EditSelectall_Action(); });
}

bool SATextArea::_EditSelectall_Action()
{
    return ExceptionHandler::Guarded("SATextArea.EditSelectall", [&] {
        selectAll();
        return false;
    });
}
