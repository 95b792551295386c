#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// The alerts and window functions of Globals that every subsystem uses to talk to the
// user and to the window system.
namespace Globals {

// The standard alert. alertType: 0 stop, 1 note, 2 caution, 3 plain. Each button text is
// empty (no such button), " " (the system's own caption) or the caption itself. Returns
// the button pressed (1 default, 2 cancel, 3 other, 4 help), or -1 when no alert could
// be shown.
qint32 ShowStandardConfirm(qint32 alertType, const QString& error, const QString& explanation,
                           const QString& defaultText, const QString& cancelText,
                           const QString& otherText, bool helpButton, qint32 defaultButton,
                           qint32 cancelButton, bool onParentWindow, bool movable);

// A movable stop alert with one button under the system's caption.
void ErrorAlert(const QString& error, const QString& explanation);

// A movable caution alert with one button, "OK".
void CautionAlert(const QString& error, const QString& explanation);

// Brings the window to the front and makes it the active one.
void SelectWindow(QWidget* window);

// Makes the window modal for the whole program and keeps it above the other windows.
void SetWindowSystemModal(QWidget* window);

// The application's icon at 128 x 128 pixels, set once at start-up.
QPixmap& myIcon();

// The icon of a file or folder at size x size pixels; an application bundle gives its own
// icon. Null for an empty path or when no icon can be had.
QPixmap GetIcon(const QString& path, qint32 size);

// True on a system version of 10.4 (0x1040) or later.
bool isTiger();

// A colour of the desktop's theme: -3 and -5 the active selection colour, -4 the inactive
// one; black for any other brush.
QColor GetThemeBrushAsColor(qint32 brush);

// The text as the system's string form: on this platform, the text itself.
QString CFSTR(const QString& text);

} // namespace Globals
