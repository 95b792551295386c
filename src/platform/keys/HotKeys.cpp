/*
 * Keeps the list of registered hot keys and ties each to a grab by a token. Register records an
 * entry once the registrar has granted the grab; a press comes back as that token, which Pressed
 * turns into the signature and ID to emit. Without a registrar the list stays empty, so the
 * release loops never reach the null pointer.
 */
#include "platform/keys/HotKeys.h"

#include <QKeySequence>

HotKeys::HotKeys(std::unique_ptr<HotKeyRegistrar> registrar, QObject* parent)
    : QObject(parent), registrar(std::move(registrar))
{
    if (this->registrar)
        this->registrar->SetPressedHandler([this](int token) { Pressed(token); });
}

HotKeys::~HotKeys() = default;

quint32 HotKeys::Signature(QStringView signature)
{
    if (signature.size() != 4)
        return 0;
    quint32 code = 0;
    for (const QChar character : signature) {
        if (character.unicode() > 0xFF)
            return 0;
        // "ABCD" gives 0x41424344.
        code = code << 8 | character.unicode();
    }
    return code;
}

QString HotKeys::ModifiersText(Qt::KeyboardModifiers modifiers)
{
    // A combination without a key: the desktop's names of the modifiers, in its order.
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(0))).toString(QKeySequence::NativeText);
}

bool HotKeys::Register(QChar key, Qt::KeyboardModifiers modifiers, quint32 signature, int id)
{
    // Comes before the checks, so a call that fails has still dropped this ID's previous key.
    Unregister(signature, id);
    if (!registrar || key.isNull())
        return false;
    for (const Registration& other : registrations) {
        if (other.key.toLower() == key.toLower() && other.modifiers == modifiers)
            return false;
    }
    // Counts up even when the grab fails, so no two grabs share a token.
    const int token = nextToken++;
    if (!registrar->Grab(token, key, modifiers))
        return false;
    registrations.append({signature, id, key, modifiers, token});
    return true;
}

void HotKeys::Unregister(quint32 signature, int id)
{
    for (qsizetype i = 0; i < registrations.size(); ++i) {
        if (registrations[i].signature == signature && registrations[i].id == id) {
            registrar->Release(registrations[i].token);
            registrations.removeAt(i);
            return;
        }
    }
}

void HotKeys::UnregisterAll()
{
    for (const Registration& registration : registrations)
        registrar->Release(registration.token);
    registrations.clear();
}

void HotKeys::Pressed(int token)
{
    for (const Registration& registration : registrations) {
        if (registration.token == token) {
            emit pressed(registration.signature, registration.id);
            // Leaves the loop at once, since a receiver may have changed the list during the
            // signal.
            return;
        }
    }
}
