#pragma once

#include "toolkit/KeyFilteredEditField.h"

// A field for a count: digits only.
class NumberEditField : public KeyFilteredEditField {
    Q_OBJECT
public:
    static constexpr QStringView Characters = u"0123456789";

    explicit NumberEditField(QWidget* parent = nullptr);
};
