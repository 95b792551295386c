#pragma once

#include <QObject>

class DTMFplayer;

// Waits, as event-loop work, until its player's tones have ended and then puts back the
// volume that the call changed. Owned by the player: releasing the player, giving it new
// tones or stopping it cancels the wait.
class ResetVolumeThread : public QObject {
    Q_OBJECT
public:
    explicit ResetVolumeThread(DTMFplayer& owner);

    DTMFplayer& Owner;

private:
    void Run();

    bool done = false;
};
