/*
 * Grabs sit in one list in the order they were made. Grab refuses only what heldElsewhere names,
 * so two tokens can hold the same combination, and Press then reports both. Letter case is ignored
 * throughout, while modifiers must match exactly.
 */
#include "support/FakeHotKeyRegistrar.h"

namespace {
bool SameKey(QChar a, QChar b) { return a.toLower() == b.toLower(); }
} // namespace

bool FakeHotKeyRegistrar::Grab(int token, QChar key, Qt::KeyboardModifiers modifiers)
{
    for (const auto& [otherKey, otherModifiers] : heldElsewhere) {
        if (SameKey(otherKey, key) && otherModifiers == modifiers)
            return false;
    }
    grabbed.append({token, key, modifiers});
    return true;
}

void FakeHotKeyRegistrar::Release(int token)
{
    grabbed.removeIf([token](const Grabbed& grab) { return grab.token == token; });
}

void FakeHotKeyRegistrar::Press(QChar key, Qt::KeyboardModifiers modifiers) const
{
    for (const Grabbed& grab : grabbed) {
        if (SameKey(grab.key, key) && grab.modifiers == modifiers)
            ReportPressed(grab.token);
    }
}
