/*
 * Leaves wheel events unaccepted, so Qt passes them to the parent widget.
 */
#include "toolkit/ChoicePopup.h"

#include <QWheelEvent>

ChoicePopup::ChoicePopup(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ChoicePopup::wheelEvent(QWheelEvent* event) { event->ignore(); }
