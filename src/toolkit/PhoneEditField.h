#pragma once

#include "toolkit/KeyFilteredEditField.h"

// A field for a phone number as people write it: digits, the dial modifiers, the tone
// keys, and the "-", "+" and brackets of a written number. It remembers whether the
// user typed the last change.
class PhoneEditField : public KeyFilteredEditField {
    Q_OBJECT
public:
    static constexpr QStringView Characters = u"0123456789-+(),&!*#ABCD";

    explicit PhoneEditField(QWidget* parent = nullptr);

    // True once a key passed the filter, control keys included, set before the owner's
    // key handler runs. The owner reads and clears it; the field never clears it.
    bool TextIsClean = false;

protected:
    void KeyAccepted() override;
};
