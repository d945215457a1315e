// The bell: its square wave, and ringing through SDL audio without waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "window/bell.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(BellTone, IsASquareWaveOf800HzForAQuarterSecondThenSilence) {
    constexpr int rate = 48000;  // 60 samples a period
    // A quarter second is 12,000 samples at this rate; the 1,000 beyond it must be filled with
    // silence.
    std::vector<std::int16_t> samples(13000);
    window::bell_samples(samples, 0, rate, 1000);
    EXPECT_EQ(samples[0], 1000);
    EXPECT_EQ(samples[29], 1000);
    EXPECT_EQ(samples[30], -1000);
    EXPECT_EQ(samples[59], -1000);
    EXPECT_EQ(samples[60], 1000);
    EXPECT_EQ(samples[11999], -1000);  // the last of 0.25 s
    EXPECT_EQ(samples[12000], 0);
    EXPECT_EQ(samples[12999], 0);
}

// The cut at 70 lies 10 samples into the second period, so a wave that began afresh with the
// second call would show at the join.
TEST(BellTone, GoesOnWhereTheLastStretchEnded) {
    std::vector<std::int16_t> whole(200), first(70), rest(130);
    window::bell_samples(whole, 0, 48000, 500);
    window::bell_samples(first, 0, 48000, 500);
    window::bell_samples(rest, 70, 48000, 500);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, whole);
}

// Waits, boundedly, for the player's thread to start a tone.
int tones_after_a_while(const window::Bell& bell, int wanted) {
    // After five seconds the count is returned as it is, and the caller's comparison fails instead
    // of the test hanging.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (bell.tones_started() < wanted && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return bell.tones_started();
}

TEST(Bell, RingingReturnsAtOnceAndTheToneStarts) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    window::Bell bell;
    const auto start = Clock::now();
    bell.ring();
    // A ring() that played the tone to its end would take longer than this.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(window::bell_duration_ms - 50));
    EXPECT_EQ(tones_after_a_while(bell, 1), 1);
}

TEST(Bell, ASecondRingWhileTheToneSoundsRestartsItAndALaterOneStartsANewTone) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    window::Bell bell;
    bell.ring();
    // The second ring must fall within the tone, so its start is awaited first.
    ASSERT_EQ(tones_after_a_while(bell, 1), 1);
    bell.ring();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A restart does not count as another tone started.
    EXPECT_EQ(bell.tones_started(), 1);
    // Once the tone is over the device is closed; the next ring opens it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(window::bell_duration_ms + 400));
    bell.ring();
    EXPECT_EQ(tones_after_a_while(bell, 2), 2);
}

TEST(Bell, WithNoAudioDeviceItIsSilentAndNothingWaits) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    window::Bell bell;
    const auto start = Clock::now();
    for (int i = 0; i < 3; ++i) bell.ring();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(window::bell_duration_ms - 50));
    // Nothing signals a tone that does not start, so the player's thread is given time to start
    // one wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(bell.tones_started(), 0);
}

}  // namespace
