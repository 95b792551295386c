#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class LargeTypeWindow;

// The large-type display of Globals: a text, in practice the dial string of a phone, in
// type as large as fits the main screen, on a panel that floats above all windows.
namespace Globals {

// The panel opened last; a clicked panel is gone, and a new one replaces the previous.
extern QPointer<LargeTypeWindow> ltWindow;

// Shows text on a new panel and returns at once; the panel stays until it is clicked.
void LargeType(const QString& text);

} // namespace Globals

// The sizes and places of the large type, from the screen and the text's measures.
namespace LargeTypeLayout {

// The largest type size, 200, 190, ... down to 10, at which the text's width is at most
// the available screen width less 260 (50 pixels inside the panel on either side); a text
// too wide even at 10 is set at 10.
qint32 FitSize(const std::function<qint32(qint32 size)>& textWidthAt, qint32 availableWidth);

// The panel's frame within the available screen area: 80 pixels in from either side,
// 20 pixels above and below a line of lineHeight, centred in the height (fraction dropped).
QRect PanelFrame(qint32 availableWidth, qint32 availableHeight, qint32 lineHeight);

// Where the text starts, counted from the panel's bottom-left corner: 50 pixels in, the
// baseline so high that the descent ends 20 pixels above the bottom.
QPoint TextOrigin(qint32 descent);

} // namespace LargeTypeLayout
