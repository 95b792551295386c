/*
 * Builds a KeyFilteredEditField from the Characters constant and adds no other behaviour.
 */
#include "toolkit/AreaCodesLimitedField.h"

AreaCodesLimitedField::AreaCodesLimitedField(QWidget* parent)
    : KeyFilteredEditField("AreaCodesLimitedField.KeyDown", Characters.toString(), parent)
{
}
