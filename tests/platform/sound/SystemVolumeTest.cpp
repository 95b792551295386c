/*
 * Tests SystemVolume against a shell script that takes pactl's place on PATH, so no sound server
 * is needed. A request is answered through a callback once the event loop has run, and the
 * script's record shows what was asked of pactl. Read and Set wrap the wait for a single answer;
 * the last two tests pass their callbacks directly, because they need several requests pending at
 * once.
 */
#include "platform/sound/SystemVolume.h"
#include "support/StandInPrograms.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Puts a stand-in pactl first on PATH: it adds its arguments, one per line, to a record,
// and answers, after `delay` seconds, with a canned output and exit code.
class FakePactl {
public:
    FakePactl(const QByteArray& output, int exitCode, const QByteArray& delay = "0")
    {
        // The answer goes through a file that the script prints with cat, so its percent signs and
        // line breaks need no shell quoting.
        QFile out(dir.filePath("output"));
        out.open(QIODevice::WriteOnly);
        out.write(output);
        out.close();
        programs.Write("pactl", "printf '%s\\n' \"$@\" >> \"$0.got\"\nsleep " + delay + "\ncat \""
                                    + dir.filePath("output").toUtf8() + "\"\nexit "
                                    + QByteArray::number(exitCode));
    }

    // The arguments of the calls so far in one flat list, in the order recorded; nothing marks
    // where one call ends and the next begins.
    QStringList Arguments() const
    {
        return QString::fromUtf8(programs.Got("pactl")).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir;
    StandInPrograms programs;
};

// The answers, once they have come.
std::optional<double> Read(SystemVolume& volume)
{
    // The outer optional tells whether an answer has come, the inner one what it was: an unknown
    // volume is itself an answer and must not look like still waiting.
    std::optional<std::optional<double>> answer;
    volume.Volume([&](std::optional<double> value) { answer = value; });
    EXPECT_FALSE(answer.has_value()) << "answered from the event loop, not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    return answer.value_or(std::nullopt);
}

bool Set(SystemVolume& volume, double value)
{
    std::optional<bool> answer;
    volume.SetVolume(value, [&](bool set) { answer = set; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    return answer.value_or(false);
}

TEST(SystemVolumeTest, ReadsTheDefaultSinksFirstChannel)
{
    struct Case {
        const char* name;
        QByteArray output;
        int exitCode;
        std::optional<double> volume;
    };
    // 32768 of 65536 is 0.5, while 98304, one and a half times full, is capped at 1.0. A failing
    // exit code or an output without a volume gives no value.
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
        EXPECT_EQ(Read(volume), c.volume);
        EXPECT_EQ(pactl.Arguments(), (QStringList{"get-sink-volume", "@DEFAULT_SINK@"}));
    }
}

TEST(SystemVolumeTest, SetsTheDefaultSinkOnItsOwnScale)
{
    struct Case {
        double volume;
        const char* raw;
    };
    // The raw value is the volume times 65536, kept within 0 to 65536: 0.4 gives 26214.4, sent as
    // 26214, while 1.7 is sent as 65536 and -0.5 as 0.
    for (const Case& c : {Case{0.4, "26214"}, Case{1.0, "65536"}, Case{0.0, "0"}, Case{1.7, "65536"},
                          Case{-0.5, "0"}}) {
        SCOPED_TRACE(c.volume);
        FakePactl pactl("", 0);
        SystemVolume volume;
        EXPECT_TRUE(Set(volume, c.volume));
        EXPECT_EQ(pactl.Arguments(), (QStringList{"set-sink-volume", "@DEFAULT_SINK@", c.raw}));
    }
}

TEST(SystemVolumeTest, UnavailableWithoutPactlOrServer)
{
    {
        FakePactl pactl("Connection failure: Connection refused\n", 1);
        SystemVolume volume;
        EXPECT_FALSE(Set(volume, 0.5));
    }
    // PATH belongs to the whole process, so it is put back at the end for whatever runs after this
    // test.
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    SystemVolume volume;
    EXPECT_EQ(Read(volume), std::nullopt);
    EXPECT_FALSE(Set(volume, 0.5));
    qputenv("PATH", savedPath);
}

// A read must see the volume as the requests before it left it, so that the volume put
// back after a call is the one found before it.
TEST(SystemVolumeTest, RequestsRunOneAtATimeInTheOrderTheyWereMade)
{
    // The delay of 0.2 seconds keeps one pactl busy while other requests wait, so they have to
    // queue.
    FakePactl pactl("Volume: mono: 32768 / 50% / -18.06 dB\n", 0, "0.2");
    SystemVolume volume;
    QStringList answers;
    volume.SetVolume(0.1, [&](bool set) { answers << QString("set 0.1: %1").arg(set); });
    volume.Volume([&](std::optional<double> value) { answers << QString("read: %1").arg(*value); });
    volume.SetVolume(0.2, [&](bool set) { answers << QString("set 0.2: %1").arg(set); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 10000));
    EXPECT_EQ(answers, (QStringList{"set 0.1: 1", "read: 0.5", "set 0.2: 1"}));
    // Raw values are rounded to the nearest step: 0.1 gives 6553.6, sent as 6554, and 0.2 gives
    // 13107.2, sent as 13107.
    EXPECT_EQ(pactl.Arguments(),
              (QStringList{"set-sink-volume", "@DEFAULT_SINK@", "6554", "get-sink-volume",
                           "@DEFAULT_SINK@", "set-sink-volume", "@DEFAULT_SINK@", "13107"}));
}

TEST(SystemVolumeTest, AHungSoundServerHoldsNothingUp)
{
    // The script knows its first call by the missing record file, which it then creates. Its exec
    // lets sleep take over the shell's process, so ending that process ends the sleep too.
    StandInPrograms programs;
    // Only the first call hangs.
    programs.Write("pactl", "[ -e \"$0.got\" ] && exit 0\ntouch \"$0.got\"\nexec sleep 30");
    SystemVolume volume;
    std::optional<std::optional<double>> read;
    std::optional<bool> set;
    QElapsedTimer clock;
    clock.start();
    volume.Volume([&](std::optional<double> value) { read = value; });
    volume.SetVolume(0.5, [&](bool result) { set = result; });
    // The loop's next turn comes while pactl still hangs, not once it is given up.
    std::optional<bool> answeredAtTheTurn;
    QTimer::singleShot(0, [&] { answeredAtTheTurn = read.has_value(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAtTheTurn.has_value(); }, 10000));
    EXPECT_FALSE(*answeredAtTheTurn) << "the event loop turned only once pactl was given up";

    // The hung pactl is given up, and the requests after it go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 10000));
    // The waits end before the 30 seconds of sleep do, so this answer comes from giving up on
    // pactl, not from pactl finishing.
    EXPECT_EQ(*read, std::nullopt);
    EXPECT_GE(clock.elapsed(), 2500) << "given up only after its time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return set.has_value(); }, 10000));
    EXPECT_TRUE(*set);
}

} // namespace
