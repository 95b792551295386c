#include "dialing/DTMFplayer.h"

#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

#include <cmath>
#include <cstring>

namespace {
// 2π as the tone formula has always written it; the samples depend on this exact value.
constexpr double TwoPi = 6.28318530716;

struct KeyTone {
    char key;
    qint32 low;
    qint32 high;
};

constexpr KeyTone Keypad[] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633},
    {'4', 770, 1209}, {'5', 770, 1336}, {'6', 770, 1477}, {'B', 770, 1633},
    {'7', 852, 1209}, {'8', 852, 1336}, {'9', 852, 1477}, {'C', 852, 1633},
    {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}, {'D', 941, 1633},
};

const KeyTone* ToneOf(char key)
{
    for (const KeyTone& tone : Keypad) {
        if (tone.key == key)
            return &tone;
    }
    return nullptr;
}

// The character as a keypad key ("," included), or 0 when it cannot be dialled by tone.
char DialableKey(QChar c)
{
    if (c.unicode() > 0x7F)
        return 0;
    const char key = char(QChar::toUpper(c.unicode()));
    return (key == ',' || ToneOf(key)) ? key : 0;
}
} // namespace

DTMFplayer::DTMFplayer() = default;

DTMFplayer::~DTMFplayer() = default;

QByteArray DTMFplayer::SineWave(qint32 freq1, qint32 freq2, qint32 duration, qint32 rate) const
{
    return ExceptionHandler::Guarded("DTMFplayer.SineWave", [&] {
        const double count = std::ceil((double(rate) / 1000.0) * double(duration));
        const qsizetype samples = count > 0 ? qsizetype(count) : 0;
        QByteArray buffer(samples * qsizetype(sizeof(float)), '\0');
        const float omega1 = float(double(freq1) * TwoPi);
        const float omega2 = float(double(freq2) * TwoPi);
        char* at = buffer.data();
        for (qsizetype k = 0; k < samples; ++k) {
            const float sample = float((std::sin((double(k) * double(omega1)) / double(rate))
                                        + std::sin((double(k) * double(omega2)) / double(rate)))
                                       / 2.0);
            std::memcpy(at + k * qsizetype(sizeof(float)), &sample, sizeof(float));
        }
        return buffer;
    });
}

QByteArray DTMFplayer::generateDTMF(const QString& text) const
{
    return ExceptionHandler::Guarded("DTMFplayer.generateDTMF", [&] {
        const qint32 rate = qint32(SampleRate);
        QByteArray buffer;
        char previous = 0;
        for (qsizetype index = 0; index < text.size(); ++index) {
            const char key = DialableKey(text.at(index));
            if (!key)
                continue;
            // The first position of the text, not the first dialable character, goes
            // without a leading silence; a pause is never framed by silences.
            if (index != 0 && key != ',' && previous != ',')
                buffer += SineWave(0, 0, SilenceDuration, rate);
            if (key == ',') {
                buffer += SineWave(0, 0, PauseDuration, rate);
            } else {
                const KeyTone* tone = ToneOf(key);
                buffer += SineWave(tone->low, tone->high, ToneDuration, rate);
            }
            previous = key;
        }
        return buffer;
    });
}

void DTMFplayer::Play(const QString& text)
{
    ExceptionHandler::Guarded("DTMFplayer.Play", [&] {
        const QByteArray buffer = generateDTMF(text);
        RestoreVolume.reset();
        soundOut = SoundOutput::Create();
        soundOut->Play(buffer, qint32(SampleRate));
        if (CallChangedVolume && Preferences::CurrentLocation().changeVolume)
            RestoreVolume = std::make_unique<ResetVolumeThread>(*this);
    });
}

bool DTMFplayer::isPlaying() const
{
    return ExceptionHandler::Guarded("DTMFplayer.isPlaying",
                                     [&] { return soundOut && soundOut->IsRunning(); });
}

void DTMFplayer::Stop()
{
    ExceptionHandler::Guarded("DTMFplayer.Stop", [&] {
        // A stopped call is ended by its hang-up, which puts the volume back itself.
        RestoreVolume.reset();
        if (soundOut && soundOut->IsRunning())
            soundOut->Stop();
    });
}
