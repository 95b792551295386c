#pragma once

#include "platform/keys/HotKeyRegistrar.h"

#include <QList>
#include <utility>

// Global keys without a display: records what is grabbed, refuses combinations that
// "another program" holds, and lets a test press keys anywhere on the desktop.
class FakeHotKeyRegistrar : public HotKeyRegistrar {
public:
    struct Grabbed {
        int token;
        QChar key;
        Qt::KeyboardModifiers modifiers;
    };

    bool Grab(int token, QChar key, Qt::KeyboardModifiers modifiers) override;
    void Release(int token) override;

    // The user presses the key of character key (either case) with these modifiers.
    void Press(QChar key, Qt::KeyboardModifiers modifiers) const;

    QList<Grabbed> grabbed;
    QList<std::pair<QChar, Qt::KeyboardModifiers>> heldElsewhere;
};
