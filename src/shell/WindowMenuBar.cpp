#include "shell/WindowMenuBar.h"

#include "platform/windows/WindowPlacement.h"
#include "shell/FontGrowth.h"
#include "shell/Menu.h"
#include "shell/MenuBarRenderer.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The room a window's content has on the primary screen: its available area less the
// menu bar and what the window manager's frame takes, which is not known before the window
// shows; two lines of the window's font stand for it.
QSize ContentRoom(const QWidget& window, const QMenuBar& menuBar)
{
    const QList<QRect> areas = WindowPlacement::Current().AvailableAreas();
    if (areas.isEmpty())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const int frame = 2 * QFontMetrics(window.font()).height();
    const QSize area = areas.first().size();
    return {area.width() - frame / 2, area.height() - frame - menuBar.sizeHint().height()};
}

QScrollArea* ScrollerOf(const QWidget& content)
{
    const QWidget* viewport = content.parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

// The content at its fixed size where it fits the room, else in a scroll area as large as
// the room allows.
void FitContent(QWidget& window, const WindowMenuBar::FixedFrame& frame)
{
    const QSize size = frame.content->size();
    const QSize room = ContentRoom(window, *frame.menuBar);
    const bool fits = size.width() <= room.width() && size.height() <= room.height();
    QScrollArea* scroller = ScrollerOf(*frame.content);
    if (fits && !scroller)
        return;
    if (!scroller) {
        auto* column = qobject_cast<QVBoxLayout*>(window.layout());
        if (!column)
            return;
        scroller = new QScrollArea(&window);
        scroller->setObjectName(QStringLiteral("contentScroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setFocusPolicy(Qt::NoFocus);
        delete column->replaceWidget(frame.content, scroller);
        scroller->setWidget(frame.content);
    }
    const int bar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    int width = size.width();
    int height = size.height();
    if (height > room.height())
        width += bar;
    if (width > room.width())
        height += bar;
    scroller->setFixedSize(std::min(width, room.width()), std::min(height, room.height()));
}

} // namespace

WindowMenuBar::Frame WindowMenuBar::Install(QWidget& window)
{
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* menuBar = new QMenuBar(&window);
    // In the window, also where the desktop offers a global menu bar.
    menuBar->setNativeMenuBar(false);
    new MenuBarRenderer(Menu::Shared(), menuBar);
    column->setMenuBar(menuBar);
    return {menuBar, column};
}

WindowMenuBar::FixedFrame WindowMenuBar::InstallFixed(QWidget& window, const QSize& contentSize)
{
    const Frame frame = Install(window);
    frame.column->setSizeConstraint(QLayout::SetFixedSize);
    auto* content = new QWidget(&window);
    content->setFixedSize(contentSize);
    frame.column->addWidget(content);
    const FixedFrame fixed{frame.menuBar, content};
    FitContent(window, fixed);
    return fixed;
}

void WindowMenuBar::ResizeFixed(const FixedFrame& frame, const QSize& contentSize)
{
    frame.content->setFixedSize(contentSize);
    if (QWidget* window = frame.content->window())
        FitContent(*window, frame);
}

void WindowMenuBar::GrowToFont(const FixedFrame& frame, const QList<const QWidget*>& ownSize)
{
    const double factor = FontGrowth::Factor(frame.content->font());
    if (factor == 1.0)
        return;
    FontGrowth::Grow(*frame.content, factor, ownSize);
    if (QWidget* window = frame.content->window())
        FitContent(*window, frame);
}
