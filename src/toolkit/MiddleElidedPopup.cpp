/*
 * Elides the current text in the middle to the width of the combo box's edit field, and keeps the
 * tool tip and accessible description in step with whether the text was cut. Index, size, font and
 * style changes and SetHelp all run the same comparison, and so does each paint, which covers what
 * the others miss.
 */
#include "toolkit/MiddleElidedPopup.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

MiddleElidedPopup::MiddleElidedPopup(QWidget* parent)
    : ChoicePopup(parent)
{
    view()->setTextElideMode(Qt::ElideNone);
    // A fill under a signal blocker changes the choice without this signal; the next paint
    // catches up with it.
    connect(this, &QComboBox::currentIndexChanged, this, &MiddleElidedPopup::ShowWholeNameWhereCut);
}

void MiddleElidedPopup::SetHelp(const QString& text)
{
    help = text;
    ShowWholeNameWhereCut();
}

int MiddleElidedPopup::TextWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    int width = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                    .width();
    // An icon takes its own width and a gap of 4: a field 100 wide with a 16-pixel icon leaves 100
    // - 20 - 2 = 78 for the text.
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    // The label is drawn a pixel in from each side.
    return width - 2;
}

QString MiddleElidedPopup::ShownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, TextWidth());
}

void MiddleElidedPopup::ShowWholeNameWhereCut()
{
    const QString whole = currentText();
    const bool cut = ShownText() != whole;
    const QString tip = cut ? (help.isEmpty() ? whole : whole + QStringLiteral("\n\n") + help) : help;
    // This runs from every paint, so the tip is set only when it differs and an unchanged one
    // raises no change event.
    if (toolTip() != tip)
        setToolTip(tip);
    const QString description = cut ? whole : QString();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void MiddleElidedPopup::paintEvent(QPaintEvent*)
{
    ShowWholeNameWhereCut();
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    // Comes after the placeholder is put in, so a long placeholder is elided like a chosen name.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, TextWidth());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void MiddleElidedPopup::resizeEvent(QResizeEvent* event)
{
    ChoicePopup::resizeEvent(event);
    ShowWholeNameWhereCut();
}

void MiddleElidedPopup::changeEvent(QEvent* event)
{
    ChoicePopup::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ShowWholeNameWhereCut();
}
