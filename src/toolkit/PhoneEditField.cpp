/*
 * Hands its character set to the filtering base class and raises a flag in KeyAccepted.
 */
#include "toolkit/PhoneEditField.h"

PhoneEditField::PhoneEditField(QWidget* parent)
    : KeyFilteredEditField("PhoneEditField.KeyDown", Characters.toString(), parent)
{
}

void PhoneEditField::KeyAccepted() { TextIsClean = true; }
