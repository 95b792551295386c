/*
 * Hands its character set to the filtering base class and adds no behaviour.
 */
#include "toolkit/PhoneLimitedEditField.h"

PhoneLimitedEditField::PhoneLimitedEditField(QWidget* parent)
    : KeyFilteredEditField("PhoneLimitedEditField.KeyDown", Characters.toString(), parent)
{
}
