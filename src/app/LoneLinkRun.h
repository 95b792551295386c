#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// A launch with a link that runs on its own (it neither holds the single-instance lock nor
// could hand its link to the copy that runs) is there for its link alone: it ends once the
// link has been carried out, as soon as no call is being set up or runs and no window of
// the program is open (the dial confirmation, an alert, the panel after a call). It looks
// every quarter second while it lives.
class LoneLinkRun : public QObject {
public:
    // end: ends the run.
    LoneLinkRun(std::function<void()> end, QObject* parent);

    // A call is under way, or a window of the program is open.
    static bool Busy();

private:
    QTimer m_look;
};
