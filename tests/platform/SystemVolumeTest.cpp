/*
 * Checks SystemVolume against a scripted pactl, so no sound server is needed. A FakePactl writes
 * its script and canned reply into a temporary folder and puts that folder on PATH; the test then
 * calls SystemVolume and compares both the returned value and the arguments the script recorded.
 * PATH belongs to the whole process, so a fake must outlive the calls it answers and must be gone
 * before the next one saves PATH.
 */
#include "platform/SystemVolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts a stand-in pactl first on PATH: it records its arguments, one per line, and
// answers with a canned output and exit code.
class FakePactl {
public:
    FakePactl(const QByteArray& output, int exitCode)
        : savedPath(qgetenv("PATH"))
    {
        // The reply sits in a file that the script prints with cat, so quotes, percent signs and
        // line breaks in it need no shell escaping.
        QFile out(dir.filePath("output"));
        out.open(QIODevice::WriteOnly);
        out.write(output);
        out.close();
        QFile script(dir.filePath("pactl"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\ncat \"$(dirname \"$0\")/output\"\nexit "
                     + QByteArray::number(exitCode) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put in front of the old PATH, not in its place: the script itself still has to find
        // dirname and cat there.
        qputenv("PATH", dir.path().toUtf8() + ":" + savedPath);
    }
    ~FakePactl() { qputenv("PATH", savedPath); }

    QStringList Arguments() const
    {
        QFile file(dir.filePath("arguments"));
        // An empty list therefore means that pactl was never run.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The script ends each argument with a line break, so a plain split would give an empty
        // last element.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir;
    QByteArray savedPath;
};

TEST(SystemVolumeTest, ReadsTheDefaultSinksFirstChannel)
{
    struct Case {
        const char* name;
        QByteArray output;
        int exitCode;
        std::optional<double> volume;
    };
    // The expected value is the raw number over 65536: 32768 gives 0.5, while 98304 would give 1.5
    // and is capped at 1.0.
    const Case cases[] = {
        {"half", "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 /  50% / -18.06 dB\n"
                 "        balance 0.00\n", 0, 0.5},
        {"mono", "Volume: mono: 65536 / 100% / 0.00 dB\n", 0, 1.0},
        {"amplified is full", "Volume: front-left: 98304 / 150% / 10.57 dB,   front-right: 98304 / 150% / 10.57 dB\n",
         0, 1.0},
        {"no server", "Connection failure: Connection refused\n", 1, std::nullopt},
        {"garbage", "Volume: n/a\n", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePactl pactl(c.output, c.exitCode);
        SystemVolume volume;
        EXPECT_EQ(volume.Volume(), c.volume);
        EXPECT_EQ(pactl.Arguments(), (QStringList{"get-sink-volume", "@DEFAULT_SINK@"}));
    }
}

TEST(SystemVolumeTest, SetsTheDefaultSinkOnItsOwnScale)
{
    struct Case {
        double volume;
        const char* raw;
    };
    // 0.4 * 65536 is 26214.4, sent as the whole number 26214; 1.7 and -0.5 are held to the ends of
    // the range, 65536 and 0.
    for (const Case& c : {Case{0.4, "26214"}, Case{1.0, "65536"}, Case{0.0, "0"}, Case{1.7, "65536"},
                          Case{-0.5, "0"}}) {
        SCOPED_TRACE(c.volume);
        FakePactl pactl("", 0);
        SystemVolume volume;
        EXPECT_TRUE(volume.SetVolume(c.volume));
        EXPECT_EQ(pactl.Arguments(), (QStringList{"set-sink-volume", "@DEFAULT_SINK@", c.raw}));
    }
}

TEST(SystemVolumeTest, UnavailableWithoutPactlOrServer)
{
    {
        FakePactl pactl("Connection failure: Connection refused\n", 1);
        EXPECT_FALSE(SystemVolume().SetVolume(0.5));
    }
    // Taken after the block above has ended, so it is the real PATH and not the fake's.
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    SystemVolume volume;
    EXPECT_EQ(volume.Volume(), std::nullopt);
    EXPECT_FALSE(volume.SetVolume(0.5));
    qputenv("PATH", savedPath);
}

} // namespace
