/*
 * Restores the call volume once, when the player is found silent: Run looks from the event loop
 * after construction and again at each finished signal of the output.
 */
#include "dialing/ResetVolumeThread.h"

#include "dialing/CallVolume.h"
#include "dialing/DTMFplayer.h"
#include "platform/sound/SoundOutput.h"
#include "shell/ExceptionHandler.h"

#include <QTimer>

ResetVolumeThread::ResetVolumeThread(DTMFplayer& owner)
    : Owner(owner)
{
    ExceptionHandler::Guarded("ResetVolumeThread.ResetVolumeThread", [&] {
        if (SoundOutput* output = Owner.soundOut.get())
            connect(output, &SoundOutput::finished, this, &ResetVolumeThread::Run);
        // The first look comes from the event loop, once the caller has returned.
        QTimer::singleShot(0, this, &ResetVolumeThread::Run);
    });
}

void ResetVolumeThread::Run()
{
    ExceptionHandler::Guarded("ResetVolumeThread.Run", [&] {
        // done keeps a later finished signal from restoring the volume a second time.
        if (done || Owner.isPlaying())
            return;
        done = true;
        Globals::RestoreCallVolume();
    });
}
