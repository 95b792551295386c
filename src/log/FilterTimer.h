#pragma once

#include <QTimer>

// The pending refresh of the log window after a change of its search text: fires once,
// 250 ms after it was made. The window replaces it at each change, so a burst of typing
// ends in one reading of the log.
class FilterTimer : public QTimer {
    Q_OBJECT
public:
    FilterTimer();

    // Refreshes the open log window.
    void Action();
};
