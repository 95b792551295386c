#pragma once

#include <QByteArray>
#include <QString>

// Plays a dial string as DTMF touch tones (ITU-T Q.23 pairs, mono 32-bit float samples)
// on the sound output.
class DTMFplayer {
public:
    DTMFplayer();
    ~DTMFplayer();

    void Play(const QString& text);
    bool isPlaying() const;
    void Stop();

    qint32 ToneDuration = 150;
    qint32 SilenceDuration = 150;
    qint32 PauseDuration = 2000;
    float SampleRate = 8000.0f;

protected:
    QByteArray SineWave(qint32 freq1, qint32 freq2, qint32 duration, qint32 rate) const;
    QByteArray generateDTMF(const QString& text) const;
};
