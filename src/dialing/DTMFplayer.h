#pragma once

#include "dialing/ResetVolumeThread.h"
#include "platform/sound/SoundOutput.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Plays a dial string as DTMF touch tones (ITU-T Q.23 pairs, mono 32-bit float samples)
// on the sound output.
class DTMFplayer {
public:
    DTMFplayer();
    ~DTMFplayer();

    // Builds the whole buffer and starts it; returns while the tones play.
    void Play(const QString& text);
    bool isPlaying() const;
    void Stop();
    // The output of the tones being played; none before the first Play.
    const SoundOutput* Output() const { return soundOut.get(); }

    qint32 ToneDuration = 150;
    qint32 SilenceDuration = 150;
    qint32 PauseDuration = 2000;
    float SampleRate = 8000.0f;
    // Set by the dialler of a call whose volume step changed the system volume: the end
    // of the tones then puts the saved volume back. The tone test leaves it off, so it
    // never touches the volume.
    bool CallChangedVolume = false;

protected:
    QByteArray SineWave(qint32 freq1, qint32 freq2, qint32 duration, qint32 rate) const;
    QByteArray generateDTMF(const QString& text) const;

    std::unique_ptr<SoundOutput> soundOut;
    std::unique_ptr<ResetVolumeThread> RestoreVolume;

    friend class ResetVolumeThread;
};
