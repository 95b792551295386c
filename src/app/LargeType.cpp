/*
 * Shows a text on a floating panel, sized from font measurements. LargeType measures the text at
 * falling sizes through FitSize, takes the metrics of the size chosen, and derives the panel's
 * frame and the text's origin from them. The window is created and shown before the text is drawn
 * on it.
 */
#include "app/LargeType.h"

#include "phonebook/LargeTypeWindow.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace LargeTypeLayout {

namespace {
constexpr qint32 LargestSize = 200;
constexpr qint32 SmallestSize = 10;
constexpr qint32 SizeStep = 10;
constexpr qint32 PanelInset = 80;
constexpr qint32 TextInset = 50;
constexpr qint32 PanelMargin = 20;
} // namespace

// With a width of 1440 the room is 1180: a text 1200 wide at 200 and 1140 wide at 190 gets 190.
// The loop ends at 10 without measuring there.
qint32 FitSize(const std::function<qint32(qint32 size)>& textWidthAt, qint32 availableWidth)
{
    const qint32 room = availableWidth - 2 * (PanelInset + TextInset);
    qint32 size = LargestSize;
    while (size > SmallestSize && textWidthAt(size) > room)
        size -= SizeStep;
    return size;
}

// For an area of 1440 by 875 and a line height of 100, the panel is 1280 by 140 with its top at
// 367.
QRect PanelFrame(qint32 availableWidth, qint32 availableHeight, qint32 lineHeight)
{
    const qint32 height = lineHeight + 2 * PanelMargin;
    return QRect(PanelInset, (availableHeight - height) / 2, availableWidth - 2 * PanelInset, height);
}

QPoint TextOrigin(qint32 descent) { return QPoint(TextInset, descent + PanelMargin); }

} // namespace LargeTypeLayout

namespace Globals {

QPointer<LargeTypeWindow> ltWindow;

void LargeType(const QString& text)
{
    ExceptionHandler::Guarded("Globals.LargeType", [&] {
        const QRect available = Checked::Deref(QGuiApplication::primaryScreen()).availableGeometry();
        const qint32 size = LargeTypeLayout::FitSize(
            [&text](qint32 candidate) {
                return QFontMetrics(LargeTypeWindow::Font(candidate)).horizontalAdvance(text);
            },
            available.width());
        const QFontMetrics metrics(LargeTypeWindow::Font(size));

        // Two panels on top of each other would only darken each other.
        if (ltWindow)
            ltWindow->deleteLater();
        // The previous panel is destroyed only when the event loop runs again, but ltWindow refers
        // to the new one from here on.
        ltWindow = new LargeTypeWindow;
        // PanelFrame counts from 0,0, while the available area can start further in, below a menu
        // bar for example, hence the shift.
        const QRect frame = LargeTypeLayout::PanelFrame(available.width(), available.height(),
                                                        metrics.height())
                                .translated(available.topLeft());
        if (ltWindow->Create(frame.left(), frame.top(), frame.width(), frame.height()) != 0)
            return;
        ltWindow->show();
        const QPoint origin = LargeTypeLayout::TextOrigin(metrics.descent());
        ltWindow->Draw(text, size, origin.x(), origin.y());
    });
}

} // namespace Globals
