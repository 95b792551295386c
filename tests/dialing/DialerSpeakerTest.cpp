#include "dialing/CallControl.h"
#include "dialing/Dialer.h"
#include "settings/Preferences.h"
#include "support/FakeSoundOutput.h"

#include <gtest/gtest.h>

namespace {

class DialerSpeaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::cl = 0;
    }
    void TearDown() override
    {
        Preferences::Locations.clear();
    }

    FakeSoundOutputs outputs;
};

TEST_F(DialerSpeaker, PlaysTheDialStringWithTheLocationsTimings)
{
    Location& location = Preferences::CurrentLocation();
    location.modemPort = 0;
    location.DTMFToneDuration = 100;
    location.DTMFPauseDuration = 50;
    Dialer dialer;
    EXPECT_FALSE(dialer.SpeakerIsPlaying());
    EXPECT_TRUE(dialer.Init());

    dialer.Dial("1,23");
    ASSERT_EQ(outputs.made.size(), 1);
    // 100 ms tones, a 2000 ms pause for "," and a 50 ms gap between 2 and 3, at 8000/s.
    EXPECT_EQ(outputs.Last()->Samples().size(), size_t(800 + 16000 + 800 + 400 + 800));
    EXPECT_TRUE(dialer.SpeakerIsPlaying());
    EXPECT_FALSE(dialer.dialInProgress);

    EXPECT_TRUE(dialer.HangUp());
    EXPECT_EQ(outputs.Last()->stopCalls, 1);
    EXPECT_FALSE(dialer.SpeakerIsPlaying());

    // Each dial gets a new player; tones that ran out are no longer playing.
    dialer.Dial("5");
    ASSERT_EQ(outputs.made.size(), 2);
    EXPECT_TRUE(outputs.made.first().isNull());
    outputs.Last()->Finish();
    EXPECT_FALSE(dialer.SpeakerIsPlaying());
}

TEST_F(DialerSpeaker, ModemPortRowOneIsNoModemEither)
{
    for (qint32 row : {-3, 0}) {
        Preferences::CurrentLocation().modemPort = row;
        Dialer dialer;
        EXPECT_TRUE(dialer.Init()) << row;
    }
    // Row 1 is the pop-up's separator: it names the system's port -1, which does not exist.
    Preferences::CurrentLocation().modemPort = 1;
    Dialer dialer;
    EXPECT_FALSE(dialer.Init());
}

} // namespace
