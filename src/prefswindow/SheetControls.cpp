#include "prefswindow/SheetControls.h"
#include "toolkit/FixedControls.h"

#include <QDialog>
#include <QLabel>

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
    return FixedControls::Label(parent, name, place, text, alignment | Qt::AlignVCenter, font);
}

QFont Bold(const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

} // namespace SheetControls
