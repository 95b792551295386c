#pragma once

#include <QTimer>

// The software hang-up of a land-line call: fires once, seconds after it was made, and
// ends the call without a reason.
class HangupTimer : public QTimer {
    Q_OBJECT
public:
    explicit HangupTimer(qint32 seconds, QObject* parent = nullptr);

    // Letting go of a timer stops it at once; the object itself goes when control is back
    // in the event loop, so a timer may be let go from inside its own action.
    struct Release {
        void operator()(HangupTimer* timer) const;
    };

private:
    void Event_Action();
};
