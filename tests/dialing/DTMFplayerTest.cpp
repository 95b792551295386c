/*
 * Checks the samples that DTMFplayer hands to its sound output, and its playing state, with
 * FakeSoundOutputs in place of a device. Synthesise plays a text and reads the samples back from
 * the newest fake output. ToneAmplitude then measures single frequencies in them, and DetectKey
 * turns the strongest pair into a key. The layout suite walks the buffer stretch by stretch at
 * expected offsets, while the last tests finish, stop, refuse or replace outputs and watch
 * isPlaying.
 */
#include "dialing/DTMFplayer.h"
#include "settings/Preferences.h"
#include "support/FakeSoundOutput.h"
#include "support/Goertzel.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <numeric>

namespace {

// These values must stay the same literals as those in KeyFrequencies, since the two are compared
// with ==.
constexpr double Rows[] = {697, 770, 852, 941};
constexpr double Columns[] = {1209, 1336, 1477, 1633};
const std::map<char, std::pair<double, double>> KeyFrequencies = {
    {'1', {697, 1209}}, {'2', {697, 1336}}, {'3', {697, 1477}}, {'A', {697, 1633}},
    {'4', {770, 1209}}, {'5', {770, 1336}}, {'6', {770, 1477}}, {'B', {770, 1633}},
    {'7', {852, 1209}}, {'8', {852, 1336}}, {'9', {852, 1477}}, {'C', {852, 1633}},
    {'*', {941, 1209}}, {'0', {941, 1336}}, {'#', {941, 1477}}, {'D', {941, 1633}},
};

// The key whose row and column frequencies are the strongest in the samples.
char DetectKey(const float* samples, size_t count, double rate)
{
    auto strongest = [&](const double (&frequencies)[4]) {
        return *std::max_element(std::begin(frequencies), std::end(frequencies), [&](double a, double b) {
            return ToneAmplitude(samples, count, a, rate) < ToneAmplitude(samples, count, b, rate);
        });
    };
    // One row and one column are picked however weak they are, and the table holds all 16 pairs. A
    // key returned here is therefore no proof that a tone sounds, which is why the layout test
    // also looks for non-zero samples.
    const std::pair<double, double> pair{strongest(Rows), strongest(Columns)};
    for (const auto& [key, frequencies] : KeyFrequencies) {
        if (frequencies == pair)
            return key;
    }
    return '?';
}

class DTMFplayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::cl = 0;
    }
    void TearDown() override { Preferences::Locations.clear(); }

    std::vector<float> Synthesise(DTMFplayer& player, const QString& text)
    {
        player.Play(text);
        FakeSoundOutput* output = outputs.Last();
        // Without an output the result is an empty vector, so a text with nothing dialable
        // compares as zero samples.
        return output ? output->Samples() : std::vector<float>{};
    }

    // As a fixture member it outlives the players, which are locals of the tests.
    FakeSoundOutputs outputs;
};

TEST_F(DTMFplayerTest, EveryKeyPlaysItsTwoFrequenciesAndNoOthers)
{
    // Looping over a QByteArray leaves out the literal's terminating zero, which a loop over the
    // bare array would treat as a key.
    for (const char key : QByteArray("0123456789*#ABCDabcd")) {
        SCOPED_TRACE(std::string(1, key));
        DTMFplayer player;
        const std::vector<float> samples = Synthesise(player, QString(QChar(key)));
        // 150 ms at 8000 Hz make 1200 samples.
        ASSERT_EQ(samples.size(), 1200u);
        // The table has upper-case letters only, and at() throws on a missing key, so 'a' is
        // looked up as 'A'.
        const auto [low, high] = KeyFrequencies.at(char(QChar::toUpper(uint(key))));
        for (double frequency : Rows) {
            const double amplitude = ToneAmplitude(samples.data(), samples.size(), frequency, 8000);
            if (frequency == low)
                EXPECT_NEAR(amplitude, 0.5, 0.05) << frequency;
            else
                EXPECT_LT(amplitude, 0.05) << frequency;
        }
        for (double frequency : Columns) {
            const double amplitude = ToneAmplitude(samples.data(), samples.size(), frequency, 8000);
            if (frequency == high)
                EXPECT_NEAR(amplitude, 0.5, 0.05) << frequency;
            else
                EXPECT_LT(amplitude, 0.05) << frequency;
        }
        // The two components carry all of the signal's energy: nothing else sounds.
        const double a = ToneAmplitude(samples.data(), samples.size(), low, 8000);
        const double b = ToneAmplitude(samples.data(), samples.size(), high, 8000);
        // A sine of amplitude a has a mean square of a * a / 2, so two of 0.5 give 0.25 and a
        // ratio of 1. A further tone of amplitude 0.25 would add 0.03125 and lower the ratio to
        // about 0.89, outside the tolerance.
        EXPECT_NEAR((a * a + b * b) / 2.0 / MeanSquare(samples.data(), samples.size()), 1.0, 0.1);
        EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 1.0f);
        EXPECT_GE(*std::min_element(samples.begin(), samples.end()), -1.0f);
    }
}

// One stretch of the buffer: a key's tone, or zeros (key 0) for a silence or pause.
struct Segment {
    char key;
    size_t samples;
};

// Filled by position in the suite below, so the field order matters. Durations are in
// milliseconds.
struct LayoutCase {
    const char* name;
    QString text;
    qint32 tone = 150;
    qint32 silence = 150;
    qint32 pause = 2000;
    float rate = 8000.0f;
    std::vector<Segment> layout;
};

class DTMFplayerLayoutTest : public DTMFplayerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DTMFplayerLayoutTest, SegmentsFollowTheTextToTheSample)
{
    const LayoutCase& c = GetParam();
    DTMFplayer player;
    // The settings go in before Synthesise, because Play produces the samples.
    player.ToneDuration = c.tone;
    player.SilenceDuration = c.silence;
    player.PauseDuration = c.pause;
    player.SampleRate = c.rate;
    const std::vector<float> samples = Synthesise(player, c.text);

    const size_t total = std::accumulate(c.layout.begin(), c.layout.end(), size_t(0),
                                         [](size_t sum, const Segment& s) { return sum + s.samples; });
    // Must stop the test on a mismatch: the loop below reads through raw pointers and would run
    // past a shorter buffer.
    ASSERT_EQ(samples.size(), total);
    size_t offset = 0;
    for (const Segment& segment : c.layout) {
        SCOPED_TRACE(testing::Message() << "segment at " << offset);
        const float* at = samples.data() + offset;
        if (segment.key == 0) {
            EXPECT_TRUE(std::all_of(at, at + segment.samples, [](float s) { return s == 0.0f; }));
        } else {
            // Every tone starts at phase 0 and sounds up to its last sample.
            EXPECT_EQ(at[0], 0.0f);
            // A tone shifted or cut by one sample would leave a zero here or at the end. Both
            // checks need a segment of at least two samples.
            EXPECT_NE(at[1], 0.0f);
            EXPECT_NE(at[segment.samples - 1], 0.0f);
            EXPECT_EQ(DetectKey(at, segment.samples, c.rate), segment.key);
        }
        offset += segment.samples;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DTMFplayerLayoutTest,
    ::testing::Values(
        LayoutCase{"OneDigit", "1", 150, 150, 2000, 8000, {{'1', 1200}}},
        LayoutCase{"TwoDigits", "12", 150, 150, 2000, 8000, {{'1', 1200}, {0, 1200}, {'2', 1200}}},
        LayoutCase{"CommaIsAPauseWithoutSilences", "1,2", 150, 150, 2000, 8000,
                   {{'1', 1200}, {0, 16000}, {'2', 1200}}},
        LayoutCase{"TwoCommas", "1,,2", 150, 150, 2000, 8000, {{'1', 1200}, {0, 32000}, {'2', 1200}}},
        LayoutCase{"LeadingComma", ",1", 150, 150, 2000, 8000, {{0, 16000}, {'1', 1200}}},
        LayoutCase{"TrailingComma", "1,", 150, 150, 2000, 8000, {{'1', 1200}, {0, 16000}}},
        LayoutCase{"SkippedFirstCharacterStillCountsAsAPosition", "+1", 150, 150, 2000, 8000,
                   {{0, 1200}, {'1', 1200}}},
        LayoutCase{"SkippedCharacterBetweenDigits", "1+2", 150, 150, 2000, 8000,
                   {{'1', 1200}, {0, 1200}, {'2', 1200}}},
        LayoutCase{"HexLettersBeyondDAreSkipped", "1Ee2F", 150, 150, 2000, 8000,
                   {{'1', 1200}, {0, 1200}, {'2', 1200}}},
        LayoutCase{"WrittenNumber", "(0) 9", 150, 150, 2000, 8000,
                   {{0, 1200}, {'0', 1200}, {0, 1200}, {'9', 1200}}},
        LayoutCase{"Empty", "", 150, 150, 2000, 8000, {}},
        LayoutCase{"NothingDialable", "-() ", 150, 150, 2000, 8000, {}},
        LayoutCase{"OwnDurations", "1,23", 100, 50, 500, 8000,
                   {{'1', 800}, {0, 4000}, {'2', 800}, {0, 400}, {'3', 800}}},
        LayoutCase{"ZeroToneLeavesTheSilence", "12", 0, 150, 2000, 8000, {{0, 1200}}},
        LayoutCase{"ZeroSilenceJoinsTones", "12", 150, 0, 2000, 8000, {{'1', 1200}, {'2', 1200}}},
        LayoutCase{"ZeroPauseJoinsTones", "1,2", 150, 150, 0, 8000, {{'1', 1200}, {'2', 1200}}},
        LayoutCase{"NegativeDurationIsEmpty", "12", 150, -5, 2000, 8000, {{'1', 1200}, {'2', 1200}}},
        LayoutCase{"SampleCountRoundsUp", "12", 150, 150, 2000, 11025,
                   {{'1', 1654}, {0, 1654}, {'2', 1654}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(DTMFplayerTest, LowerCaseLettersSoundLikeUpperCase)
{
    DTMFplayer upper;
    DTMFplayer lower;
    const std::vector<float> a = Synthesise(upper, "ABCD");
    const std::vector<float> b = Synthesise(lower, "abcd");
    // Two empty buffers would be equal too, so this keeps the comparison from passing on nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(DTMFplayerTest, PlayHandsTheWholeBufferToOneOutputAtTheSampleRate)
{
    DTMFplayer player;
    player.Play("12");
    ASSERT_EQ(outputs.made.size(), 1);
    EXPECT_EQ(outputs.Last()->playCalls, 1);
    EXPECT_EQ(outputs.Last()->rate, 8000);
    // The size is in bytes: tone, silence and tone of 1200 samples each, at 4 bytes per float.
    EXPECT_EQ(outputs.Last()->played.size(), 3600 * 4);
}

TEST_F(DTMFplayerTest, IsPlayingFollowsTheOutput)
{
    DTMFplayer player;
    EXPECT_FALSE(player.isPlaying());
    player.Stop(); // nothing to stop yet
    EXPECT_TRUE(outputs.made.isEmpty());

    player.Play("1");
    FakeSoundOutput* output = outputs.Last();
    EXPECT_TRUE(player.isPlaying());
    // The fake plays nothing in real time; the test decides when the tones end.
    output->Finish();
    EXPECT_FALSE(player.isPlaying());
    player.Stop(); // after the end: the output is not told to stop again
    EXPECT_EQ(output->stopCalls, 0);
}

TEST_F(DTMFplayerTest, StopEndsTheTones)
{
    DTMFplayer player;
    player.Play("123");
    player.Stop();
    EXPECT_EQ(outputs.Last()->stopCalls, 1);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(DTMFplayerTest, NothingDialableOrNoDeviceMeansNotPlaying)
{
    DTMFplayer empty;
    empty.Play("--");
    EXPECT_FALSE(empty.isPlaying());

    // Set only after the first player is checked, so that one fails to play because of its text
    // and not because of the device.
    outputs.accepts = false;
    DTMFplayer refused;
    refused.Play("1");
    EXPECT_FALSE(refused.isPlaying());
}

TEST_F(DTMFplayerTest, ANewPlayReplacesTheOutput)
{
    DTMFplayer player;
    player.Play("1");
    player.Play("2");
    ASSERT_EQ(outputs.made.size(), 2);
    // The list keeps an entry for each output made, and the first turning null shows that the
    // second Play destroyed the old output.
    EXPECT_TRUE(outputs.made.first().isNull());
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(DetectKey(outputs.Last()->Samples().data(), 1200, 8000), '2');
}

} // namespace
