/*
 * Makes checkboxes, labels and buttons that belong to the given parent, which deletes them, and
 * that carry an object name for lookup; a further helper switches a group at once.
 */
#include "prefswindow/PreferencesControls.h"

#include "toolkit/SystemFonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace PreferencesControls {

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, const QString& helpTag)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setToolTip(helpTag);
    return box;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment,
              bool small)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    // Callers choose only the horizontal part; the text is centred vertically in any case.
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (small)
        label->setFont(SystemFonts::Small(label->font()));
    label->setText(text);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& helpTag)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setToolTip(helpTag);
    // In a dialog a push button is auto-default unless told otherwise, and Return could then press
    // it.
    button->setAutoDefault(false);
    return button;
}

void SetAllEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

} // namespace PreferencesControls
