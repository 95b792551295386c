#pragma once

#include "platform/keys/HotKeyRegistrar.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>

// The program's global hot keys. Each is registered under a four-character signature and
// an ID, and a press of it is reported as pressed(signature, id). One combination of key
// and modifiers belongs to one registration at a time; registering a signature and ID
// again replaces its previous key.
class HotKeys : public QObject {
    Q_OBJECT
public:
    // The Mac's option-shift-command combination: Alt, Shift and Ctrl here.
    static constexpr Qt::KeyboardModifiers OptionShiftCommand =
        Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier;

    // Without a registrar (a session with no global keys) every registration fails.
    explicit HotKeys(std::unique_ptr<HotKeyRegistrar> registrar = HotKeyRegistrar::ForSession(),
                     QObject* parent = nullptr);
    ~HotKeys() override;

    // The four-character code of signature, first character in the high byte; 0 unless
    // it is four Latin-1 characters.
    static quint32 Signature(QStringView signature);

    // The modifiers of a chord as the desktop writes them before its key, each followed
    // by the joining plus: "Ctrl+Alt+Shift+" for OptionShiftCommand.
    static QString ModifiersText(Qt::KeyboardModifiers modifiers);

    // False when the session has no global keys, key is not a character, the combination
    // is already registered under another ID, or another program holds it; the signature
    // and ID are then left unregistered.
    bool Register(QChar key, Qt::KeyboardModifiers modifiers, quint32 signature, int id);
    void Unregister(quint32 signature, int id);
    void UnregisterAll();

signals:
    void pressed(quint32 signature, int id);

private:
    struct Registration {
        quint32 signature;
        int id;
        QChar key;
        Qt::KeyboardModifiers modifiers;
        int token;
    };

    void Pressed(int token);

    std::unique_ptr<HotKeyRegistrar> registrar;
    QList<Registration> registrations;
    int nextToken = 1;
};
