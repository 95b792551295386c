#pragma once

#include <QTimer>

// The pending refill of the Phone Book window's contact list after a change of the search
// text: fires once, 250 ms after it was made. Replacing it restarts the delay.
class SearchTimer : public QTimer {
    Q_OBJECT
public:
    SearchTimer();

    // Clears the list's selection and refills the contact view of the open window.
    void Action();
};
