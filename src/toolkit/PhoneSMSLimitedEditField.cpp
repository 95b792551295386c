/*
 * Hands its character set to the filtering base class and adds no behaviour.
 */
#include "toolkit/PhoneSMSLimitedEditField.h"

PhoneSMSLimitedEditField::PhoneSMSLimitedEditField(QWidget* parent)
    : KeyFilteredEditField("PhoneSMSLimitedEditField.KeyDown", Characters.toString(), parent)
{
}
