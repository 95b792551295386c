/*
 * Checks how MenuShortcut::ToKeySequence turns the menu table's shortcut notation into a
 * QKeySequence.
 */
#include "shell/MenuShortcut.h"

#include <QList>
#include <gtest/gtest.h>

TEST(MenuShortcut, NotationBecomesKeySequence)
{
    struct Case {
        QString notation;
        QKeySequence expected;
    };
    // Case does not matter, and a space separates as well as a plus: both OPTION rows give
    // Ctrl+Alt+G. A missing key, an unknown word or a repeated modifier makes the whole sequence
    // empty, never a partial one.
    const QList<Case> cases = {
        {"Cmd+W", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Cmd+OPTION G", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
        {"cmd+option+g", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
        {"Cmd+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"Control+H", QKeySequence(Qt::META | Qt::Key_H)},
        {"", QKeySequence()},
        {"Cmd+", QKeySequence()},
        {"Hyper+W", QKeySequence()},
        {"Cmd+Cmd+W", QKeySequence()},
        {"Cmd+NoSuchKey", QKeySequence()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation.toStdString());
        EXPECT_EQ(MenuShortcut::ToKeySequence(c.notation), c.expected);
    }
}
