#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QSize;
class QWidget;

// The plain controls of the preferences window's sheets, made at fixed places as their
// layouts give them.
namespace SheetControls {

// A sheet of the given window: no title, a fixed size, released when it closes. purpose
// names it for assistive technology, which announces it as the sheet opens.
void SetUpSheet(QDialog& sheet, const char* name, const QString& purpose, int width, int height);
// The same with the shared menu bar above a content area of contentSize, which holds the
// controls at their places; the sheet grows by the bar's height.
QWidget* SetUpSheetWithMenuBar(QDialog& sheet, const char* name, const QString& purpose,
                               const QSize& contentSize);

// A static text; text from the program only, still shown as plain text.
QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft);
QLabel* Label(QWidget* parent, const char* name, const QRect& place, const QString& text,
              Qt::Alignment alignment, const QFont& font);

QFont Bold(const QFont& font);

} // namespace SheetControls
