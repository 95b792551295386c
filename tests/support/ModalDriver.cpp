/*
 * Polls every 5 ms for a visible modal window, then acts on it once.
 */
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>

ModalDriver::ModalDriver(std::function<void(QWidget*)> act) : act(std::move(act))
{
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::Poll);
    timer.start();
}

void ModalDriver::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before act runs, since act may spin an event loop in which another timeout would
    // call Poll again.
    timer.stop();
    done = true;
    // Becomes null if act deletes the window.
    QPointer<QWidget> window(modal);
    act(modal);
    if (window && window->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }
}
