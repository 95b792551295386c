#pragma once

#include <QStyledItemDelegate>

// Draws a column of telephone numbers: each shows from left to right in the order it is
// dialled, whatever the layout direction and the script of its digits (groups of
// Arabic-Indic digits would otherwise show in reverse order). Only the shown text changes;
// the model keeps the number.
class NumberItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
