#pragma once

#include <QTimer>

// A timer with a period and a mode: off, once (fires one time, then is off) or repeat.
// Subclasses do their one job in Action. Destroying the timer stops it, so a timer held
// in a member ends with the member.
class ModeTimer : public QTimer {
    Q_OBJECT
public:
    enum class Mode { Off, Once, Repeat };

    ModeTimer(int period, Mode mode, QObject* parent = nullptr);

    // Setting a mode other than Off (re)starts the period.
    void SetMode(Mode mode);
    Mode GetMode() const;

protected:
    virtual void Action() = 0;
};
