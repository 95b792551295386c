/*
 * Creates labels, pictures and buttons as children of the given parent, which deletes them with
 * itself. Places are in the parent's coordinates. The text labels all go through the first Label,
 * so the plain text rule holds for each of them. A control added to a parent already on screen
 * stays hidden until the caller shows it.
 */
#include "toolkit/FixedControls.h"

#include <QLabel>
#include <QPushButton>

QLabel* FixedControls::Label(QWidget* parent, const char* name, const QRect& place,
                             const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(place);
    // Names, numbers and messages from outside must never be taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    // Set after the format, so the text is at no time read as markup.
    label->setText(text);
    return label;
}

QLabel* FixedControls::Label(QWidget* parent, const char* name, const QRect& place,
                             const QString& text, Qt::Alignment alignment, const QFont& font)
{
    QLabel* label = Label(parent, name, place, text, alignment);
    label->setFont(font);
    return label;
}

QLabel* FixedControls::WrappedLabel(QWidget* parent, const char* name, const QRect& place,
                                    const QString& text, const QFont& font)
{
    QLabel* label = Label(parent, name, place, text, Qt::AlignLeft | Qt::AlignTop, font);
    label->setWordWrap(true);
    return label;
}

QLabel* FixedControls::Picture(QWidget* parent, const char* name, const QRect& place, const QPixmap& picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(place);
    // Stretches the picture to the label's size without keeping its proportions.
    label->setScaledContents(true);
    label->setPixmap(picture);
    return label;
}

QPushButton* FixedControls::Button(QWidget* parent, const char* name, const QRect& place,
                                   const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setGeometry(place);
    // In a dialog, Qt makes push buttons auto-default, and Return could then press one that no
    // window chose.
    button->setAutoDefault(false);
    return button;
}
