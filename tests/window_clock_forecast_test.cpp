// The forecast of changes by the clock that lets a waiting program sleep
// through most of the calculator's four-second hint interval.
#include <gtest/gtest.h>

#include <chrono>

#include "clock_change_forecast.h"

namespace {

using namespace std::chrono_literals;
using screen::ClockChangeForecast;

ClockChangeForecast::Clock::time_point at(std::chrono::milliseconds ms) {
    return ClockChangeForecast::Clock::time_point{} + ms;
}

TEST(ClockChangeForecast, WakesEveryTickUntilAChangeHasBeenSeen) {
    ClockChangeForecast forecast;
    forecast.settled(at(1000ms));
    EXPECT_EQ(forecast.wait(at(1000ms), 50ms), 50ms);
    EXPECT_EQ(forecast.wait(at(3000ms), 50ms), 50ms);
}

struct Case {
    std::chrono::milliseconds now, expected_wait;
};

// Settled at 1 s, changed at 5.03 s, settled again at 5.04 s: the next change
// is expected at 9.07 s and looked for from 8.96 s on.
class AfterOneChange : public testing::TestWithParam<Case> {};

TEST_P(AfterOneChange, SleepsUntilShortlyBeforeTheNextIsExpected) {
    ClockChangeForecast forecast;
    forecast.settled(at(1000ms));
    forecast.changed_by_clock(at(5030ms));
    forecast.settled(at(5040ms));
    EXPECT_EQ(forecast.wait(at(GetParam().now), 50ms), GetParam().expected_wait);
}

INSTANTIATE_TEST_SUITE_P(Times, AfterOneChange,
                         testing::Values(Case{5040ms, 3920ms}, Case{8000ms, 960ms}, Case{8930ms, 50ms},
                                         Case{8960ms, 50ms}, Case{9070ms, 50ms}, Case{12000ms, 50ms}));

TEST(ClockChangeForecast, ChangesCloserThanASecondApartAreNotForecast) {
    ClockChangeForecast forecast;
    forecast.settled(at(1000ms));
    forecast.changed_by_clock(at(1900ms));
    forecast.settled(at(1910ms));
    EXPECT_EQ(forecast.wait(at(1910ms), 50ms), 50ms);
}

TEST(ClockChangeForecast, ALongPeriodSleepsAtMostTenSeconds) {
    ClockChangeForecast forecast;
    forecast.settled(at(0ms));
    forecast.changed_by_clock(at(60'000ms));
    forecast.settled(at(60'000ms));
    EXPECT_EQ(forecast.wait(at(60'000ms), 50ms), 10'000ms);
}

}  // namespace
