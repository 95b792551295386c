#pragma once

#include "toolkit/SAEditField.h"

#include <functional>

// A one-line field that takes only the keys of its own set of characters (letter case
// ignored; a letter goes in as typed) and the control keys; any other typed key is
// refused with the system beep. Decimal digits of every script and the full-width "＋",
// "＊" and "＃" (as East Asian input methods and some keyboard layouts type them) are
// typed as their ASCII forms. Only typed keys are filtered: pasted, dropped or
// program-set text goes in unchecked. Keys held with Ctrl are commands and pass.
class KeyFilteredEditField : public SAEditField {
    Q_OBJECT
public:
    // The owner's handling of a key that passed the filter; True keeps the key out of
    // the field.
    using KeyDownHandler = std::function<bool(const QString& key)>;

    void SetKeyDownHandler(KeyDownHandler handler);

protected:
    KeyFilteredEditField(const char* label, const QString& characters, QWidget* parent);

    // Runs for every key that passed the filter, before the owner's handler.
    virtual void KeyAccepted() {}

    void keyPressEvent(QKeyEvent* event) override;
    // Text that an input method composes (accented letters, for instance) is typed too.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // True when the key is used up: refused by the filter or taken by the owner.
    bool Event_KeyDown(const QString& key);

    const char* m_label;
    QString m_characters;
    KeyDownHandler m_keyDown;
};
