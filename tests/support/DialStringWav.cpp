/*
 * Turns a dial string into a mono 16-bit PCM WAV file, converting the player's float samples
 * between two half-second silences and putting a 44-byte header before them.
 */
#include "support/DialStringWav.h"

#include "dialing/DTMFplayer.h"

#include <QByteArray>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
class RenderingPlayer : public DTMFplayer {
public:
    using DTMFplayer::generateDTMF;
};

void AppendLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
} // namespace

bool WriteDialStringWav(const QString& text, const QString& path)
{
    RenderingPlayer player;
    const QByteArray floats = player.generateDTMF(text);
    const int rate = int(player.SampleRate);
    const qsizetype margin = rate / 2;

    // The margin counts samples, and each takes two bytes.
    QByteArray pcm(margin * 2, '\0');
    // A trailing piece shorter than one float is dropped.
    for (qsizetype i = 0; i + 4 <= floats.size(); i += 4) {
        float sample;
        std::memcpy(&sample, floats.constData() + i, 4);
        // Clamping first keeps the product within qint16: 1.5 becomes 32767, -1.0 becomes -32767.
        AppendLE16(pcm, quint16(qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))));
    }
    pcm += QByteArray(margin * 2, '\0');

    QByteArray wav("RIFF");
    // Counts what follows this field: 36 more header bytes, then the samples.
    AppendLE32(wav, quint32(36 + pcm.size()));
    wav += "WAVEfmt ";
    AppendLE32(wav, 16);
    AppendLE16(wav, 1); // PCM
    AppendLE16(wav, 1); // mono
    AppendLE32(wav, quint32(rate));
    AppendLE32(wav, quint32(rate * 2));
    AppendLE16(wav, 2);
    AppendLE16(wav, 16);
    wav += "data";
    AppendLE32(wav, quint32(pcm.size()));
    wav += pcm;

    QSaveFile file(path);
    // A short write skips commit, so a file already at path stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.commit();
}
