#include "prefswindow/SheetControls.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace SheetControls {

void SetUpSheet(QDialog& sheet, const char* name, int width, int height)
{
    sheet.setObjectName(QLatin1StringView(name));
    // Attached to its window: nothing to minimise or maximise, only the close box that
    // window managers give every window anyway.
    sheet.setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint);
    sheet.setAttribute(Qt::WA_DeleteOnClose);
    sheet.setWindowTitle(QString());
    sheet.setFixedSize(width, height);
}

QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text,
              Qt::Alignment alignment)
{
    return Label(parent, name, place, text, alignment, parent->font());
}

QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text,
              Qt::Alignment alignment, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(font);
    label->setText(text);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QFont Bold(const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

} // namespace SheetControls
