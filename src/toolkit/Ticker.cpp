/*
 * Paints one grey line down the widget's left column at each paint event.
 */
#include "toolkit/Ticker.h"

#include "shell/ExceptionHandler.h"
#include "toolkit/AccessibleFactory.h"

#include <QPainter>

Ticker::Ticker(QWidget* parent)
    : QWidget(parent)
{
    AccessibleFactory::Register(staticMetaObject, &AccessibleFactory::Decoration);
}

void Ticker::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void Ticker::Event_Paint(QPainter& g)
{
    ExceptionHandler::Guarded("Ticker.Paint", [&] {
        g.setPen(QColor(124, 124, 124));
        // The end point is drawn as well, so height() - 1 is the last row.
        g.drawLine(0, 0, 0, height() - 1);
    });
}
