#pragma once

#include "toolkit/KeyFilteredEditField.h"

// A field for area codes: what a prefix field takes, and blanks between the codes.
class AreaCodesLimitedField : public KeyFilteredEditField {
    Q_OBJECT
public:
    static constexpr QStringView Characters = u"0123456789,&!*#ABCD ";

    explicit AreaCodesLimitedField(QWidget* parent = nullptr);
};
