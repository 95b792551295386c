/*
 * Swallows Escape before QDialog can turn it into a reject; other keys go on to QDialog.
 */
#include "toolkit/NoCancelDialog.h"

#include <QKeyEvent>

void NoCancelDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
