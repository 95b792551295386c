/*
 * Lets the base delegate format the value first, then passes the result through PhoneText.
 */
#include "toolkit/NumberItemDelegate.h"

#include "platform/numbers/PhoneText.h"

QString NumberItemDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return PhoneText::ShownLeftToRight(QStyledItemDelegate::displayText(value, locale));
}
