/*
 * Finds which handlers may answer a menu command by walking from the focused widget out to its
 * window. Widgets that are command targets supply their own handlers, and a focused text control
 * adds a shared set for editing. Those shared handlers hold no control; they look up the focus
 * again when they run.
 */
#include "shell/FocusedMenuTargets.h"

#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace FocusedMenuTargets {

namespace {

bool IsTextControl(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

// Acts on the text control that has the focus when the command runs. A command that
// changes the text leaves a read-only control alone, as the desktop's own controls do;
// Qt's editing slots would change it all the same.
template <typename Action>
MenuHandlers::Handler OnFocusedText(Action action, bool changesText = true)
{
    // Captured by value, because the handler outlives this call.
    return [action, changesText] {
        // Generic because the three control classes have no common base that offers these editing
        // calls, so each is cast and run as its own type.
        const auto run = [&](auto* control) {
            if (!changesText || !control->isReadOnly())
                action(control);
        };
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            run(line);
        else if (auto* text = qobject_cast<QTextEdit*>(focus))
            run(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
            run(plain);
        // Also true when nothing was changed, as with a read-only control.
        return true;
    };
}

// Clear removes the selection and nothing else.
void ClearSelection(QLineEdit* line)
{
    // Without a selection, del() would delete the character after the cursor.
    if (line->hasSelectedText())
        line->del();
}
void ClearSelection(QTextEdit* text) { text->textCursor().removeSelectedText(); }
void ClearSelection(QPlainTextEdit* text) { text->textCursor().removeSelectedText(); }

const MenuHandlers& TextControlHandlers()
{
    // Built on first use and kept until the program ends, so the pointer that Find hands out stays
    // valid.
    static const MenuHandlers handlers = [] {
        MenuHandlers h;
        h.Bind(QStringLiteral("EditUndo"), OnFocusedText([](auto* control) { control->undo(); }));
        h.Bind(QStringLiteral("EditCut"), OnFocusedText([](auto* control) { control->cut(); }));
        // Copying leaves the text as it is, so it is allowed in read-only controls too.
        h.Bind(QStringLiteral("EditCopy"), OnFocusedText([](auto* control) { control->copy(); }, false));
        h.Bind(QStringLiteral("EditPaste"), OnFocusedText([](auto* control) { control->paste(); }));
        h.Bind(QStringLiteral("EditClear"), OnFocusedText([](auto* control) { ClearSelection(control); }));
        return h;
    }();
    return handlers;
}

} // namespace

QList<const MenuHandlers*> Find()
{
    QList<const MenuHandlers*> targets;
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget the walk begins at the active window; with neither, the list stays
    // empty.
    QWidget* widget = focus ? focus : QApplication::activeWindow();
    // The window itself is still examined, then the walk stops, so a dialog does not reach the
    // handlers of its parent window.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (const auto* target = dynamic_cast<const MenuCommandTarget*>(widget))
            targets.append(&target->MenuCommands());
        // Only the focused widget qualifies, since the shared handlers act on the focus. A
        // control's own handlers, added just above, come before them.
        if (widget == focus && IsTextControl(widget))
            targets.append(&TextControlHandlers());
    }
    return targets;
}

} // namespace FocusedMenuTargets
