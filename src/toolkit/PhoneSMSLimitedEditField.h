#pragma once

#include "toolkit/KeyFilteredEditField.h"

// A field for the number an SMS goes to: digits and the international plus.
class PhoneSMSLimitedEditField : public KeyFilteredEditField {
    Q_OBJECT
public:
    static constexpr QStringView Characters = u"0123456789+";

    explicit PhoneSMSLimitedEditField(QWidget* parent = nullptr);
};
