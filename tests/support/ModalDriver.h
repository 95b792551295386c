#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives the next modal window from inside its own event loop, so a test can call code
// that shows a window with exec() without blocking: once a modal widget is up, `act` runs
// on it (inspect, click); a window that is still open afterwards is closed.
class ModalDriver : public QObject {
    Q_OBJECT
public:
    explicit ModalDriver(std::function<void(QWidget*)> act);

    // True once `act` has run on a modal window.
    bool acted() const { return done; }

private:
    void Poll();

    std::function<void(QWidget*)> act;
    QTimer timer;
    bool done = false;
};
