/*
 * Checks how SoundOutput behaves when it can't play: Play returns false, nothing is left running,
 * and Stop may still be called.
 */
#include "platform/sound/SoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(SoundOutputTest, NothingToPlayIsRefused)
{
    SoundOutput output;
    QSignalSpy finished(&output, &SoundOutput::finished);
    EXPECT_FALSE(output.Play(QByteArray(), 8000));
    // Samples are given here, so only the zero rate can be the reason for the refusal.
    EXPECT_FALSE(output.Play(QByteArray(4800, '\0'), 0));
    EXPECT_FALSE(output.IsRunning());
    output.Stop();
    // Counted after Stop, so neither the refusals nor Stop may emit the signal.
    EXPECT_EQ(finished.count(), 0);
}

TEST(SoundOutputTest, WithoutAnOutputDevicePlayFailsQuietly)
{
    // No sound server for this process: the device list stays empty.
    qputenv("PULSE_SERVER", "unix:/nonexistent/telvanta-test-pulse");
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "an output device was already found in this process";
    SoundOutput output;
    EXPECT_FALSE(output.Play(QByteArray(4800, '\0'), 8000));
    EXPECT_FALSE(output.IsRunning());
    output.Stop();
}

} // namespace
