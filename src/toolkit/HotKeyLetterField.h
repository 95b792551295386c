#pragma once

#include "toolkit/SAEditField.h"

#include <functional>

// The field of a global hot key's letter: it holds one letter, in upper case, however the
// text arrives (typed, pasted, dropped or composed by an input method); any other text is
// refused with the system beep and leaves the field as it was. Delete removes the letter
// as Backspace does, so either key empties the field.
class HotKeyLetterField : public SAEditField {
    Q_OBJECT
public:
    // The owner's look at a typed key before the field takes it; True refuses the key
    // (the owner gives the beep).
    using KeyDownHandler = std::function<bool(const QString& key)>;

    explicit HotKeyLetterField(QWidget* parent = nullptr);

    void SetKeyDownHandler(KeyDownHandler handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyDownHandler m_keyDown;
};
