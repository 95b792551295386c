/*
 * Keeps the edge flags as an int; a widget never given any reads as 0, no edges.
 */
#include "toolkit/ControlLocks.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const LocksProperty = "controlLocks";
}

Qt::Edges ControlLocks::Of(const QWidget* control)
{
    return Qt::Edges::fromInt(control->property(LocksProperty).toInt());
}

void ControlLocks::Set(QWidget* control, Qt::Edges edges)
{
    control->setProperty(LocksProperty, edges.toInt());
}
