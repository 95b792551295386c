/*
 * Hands the permitted digits to the filtering base class and adds no behaviour.
 */
#include "toolkit/NumberEditField.h"

NumberEditField::NumberEditField(QWidget* parent)
    : KeyFilteredEditField("NumberEditField.KeyDown", Characters.toString(), parent)
{
}
