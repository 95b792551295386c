/*
 * Renders each dial string to a WAV file, has sox turn that into raw samples and multimon-ng name
 * the keys it hears, then compares those with the keys expected for the string.
 */
#include "support/DialStringWav.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The decoded keys of a 22050 Hz raw file, in order ("DTMF: 5" lines of multimon-ng).
QString Decode(const QString& raw)
{
    QProcess decoder;
    decoder.start(QStringLiteral("multimon-ng"), {"-q", "-t", "raw", "-a", "DTMF", raw});
    // A decoder that cannot start, or runs past 30 seconds, yields a marker that equals no
    // expected key string, so the comparison fails instead of the test hanging.
    if (!decoder.waitForFinished(30000))
        return QStringLiteral("<multimon-ng did not finish>");
    QString keys;
    for (const QByteArray& line : decoder.readAllStandardOutput().split('\n')) {
        if (line.startsWith("DTMF: "))
            keys += QString::fromLatin1(line.mid(6).trimmed());
    }
    return keys;
}

TEST(DTMFDecodeTest, AnIndependentDecoderHearsTheDialledKeys)
{
    if (QStandardPaths::findExecutable("multimon-ng").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        GTEST_SKIP() << "multimon-ng and sox are needed";
    struct Case {
        QString text;
        QString keys;
    };
    const Case cases[] = {
        {"0123456789*#ABCD", "0123456789*#ABCD"},
        {"abcd", "ABCD"},
        {"+49 (30) 1234-56,7", "4930123456" "7"},
        {"1,1", "11"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString wav = dir.filePath("tones.wav");
        const QString raw = dir.filePath("tones.raw");
        ASSERT_TRUE(WriteDialStringWav(c.text, wav));
        // Raw samples carry no header, so rate, sample format and channel count are spelled out
        // here to suit the decoder's 22050 Hz input.
        ASSERT_EQ(QProcess::execute("sox", {wav, "-t", "raw", "-r", "22050", "-e", "signed-integer", "-b", "16",
                                            "-c", "1", raw}),
                  0);
        EXPECT_EQ(Decode(raw), c.keys);
    }
}

} // namespace
