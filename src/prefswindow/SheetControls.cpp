#include "prefswindow/SheetControls.h"

#include "shell/WindowMenuBar.h"
#include "toolkit/FixedControls.h"

#include <QDialog>
#include <QLabel>

namespace SheetControls {

namespace {

void SetUpSheetWindow(QDialog& sheet, const char* name, const QString& purpose)
{
    sheet.setObjectName(QLatin1StringView(name));
    sheet.setAccessibleName(purpose);
    // Attached to its window: nothing to minimise or maximise, only the close box that
    // window managers give every window anyway.
    sheet.setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint);
    sheet.setAttribute(Qt::WA_DeleteOnClose);
    // Titled by what it is for, so that a task switcher tells it from its window.
    sheet.setWindowTitle(purpose);
}

} // namespace

void SetUpSheet(QDialog& sheet, const char* name, const QString& purpose, int width, int height)
{
    SetUpSheetWindow(sheet, name, purpose);
    sheet.setFixedSize(width, height);
}

QWidget* SetUpSheetWithMenuBar(QDialog& sheet, const char* name, const QString& purpose,
                               const QSize& contentSize)
{
    SetUpSheetWindow(sheet, name, purpose);
    return WindowMenuBar::InstallFixed(sheet, contentSize).content;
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
