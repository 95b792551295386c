#pragma once

#include "toolkit/KeyFilteredEditField.h"

// A field for dial prefixes and postfixes: digits, the dial modifiers "," "&" "!" and the
// tone keys "*" "#" A to D.
class PhoneLimitedEditField : public KeyFilteredEditField {
    Q_OBJECT
public:
    static constexpr QStringView Characters = u"0123456789,&!*#ABCD";

    explicit PhoneLimitedEditField(QWidget* parent = nullptr);
};
