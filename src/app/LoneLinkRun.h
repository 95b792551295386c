#pragma once

#include <QObject>
#include <functional>

// A launch with a link that runs on its own (it neither holds the single-instance lock nor
// could hand its link to the copy that runs) is there for its link alone: it ends once the
// link has been carried out, as soon as no call is under way, no write of the recent calls
// waits for another copy's lock (the call would be lost) or is still on its way to the disk,
// and no window of the program is open (the dial confirmation, an alert, the panel after a
// call). It looks again when the call changes its state, at each attempt of a waiting
// write, a moment after a write it found on its way, and when a window of the program
// closes or hides.
class LoneLinkRun : public QObject {
public:
    // end: ends the run.
    LoneLinkRun(std::function<void()> end, QObject* parent);

    // A call is under way, a write of the recent calls waits or is on its way, or a window
    // of the program is open.
    static bool Busy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks once the event loop has finished with what is happening now.
    void LookSoon() { LookAfter(0); }
    void LookAfter(int delayMs);
    void Look(bool again);

    std::function<void()> m_end;
    bool m_lookPending = false;
    bool m_ended = false;
};
