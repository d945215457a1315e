// Keys, the clock, the bell, text-to-number and the number model's checks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_display.h"
#include "screen/display.h"
#include "screen/fatal_error.h"
#include "screen/number_model.h"
#include "test_support.h"

namespace {

using testing_support::run_body;

TEST(Keys, ComeOldestFirstWithExtendedKeysAsNulAndScanCode) {
    std::vector<std::string> polled;
    run_body(
        [&polled] {
            for (int i = 0; i < 12; ++i) polled.push_back(screen::poll_key());
        },
        "a Left Esc wait:0.02 Enter F10 Del \"x y\"");
    // The body reads no clock: the wait is one empty poll.
    const std::vector<std::string> expected = {
        "a", std::string("\0K", 2), "\x1b", "", "\r", std::string("\0D", 2), std::string("\0S", 2), "x", " ",
        "y"};
    EXPECT_EQ(polled, expected);
}

TEST(Keys, NothingTypedGivesTheEmptyText) {
    std::vector<std::string> polled;
    auto result = run_body([&polled] { polled.push_back(screen::poll_key()); }, "wait:1");
    EXPECT_EQ(polled, std::vector<std::string>{""});
    EXPECT_EQ(result.status, 0);
}

TEST(Keys, TheRunEndsWhenTheScriptIsUsedUp) {
    auto result = run_body(
        [] {
            for (;;) screen::poll_key();
        },
        "a b");
    EXPECT_EQ(result.status, screen::still_running);
}

TEST(KeyScript, BadTokensAreRefusedClearly) {
    for (const char* bad : {"Foo", "wait:", "wait:-1", "wait:abc", "\"open", "ab"}) {
        EXPECT_THROW(headless::parse_key_script(bad), std::invalid_argument) << bad;
    }
    auto tokens = headless::parse_key_script("\xC2\xB0 F1 snap:x.png wait:1.5");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].key, "\xF8");  // the degree sign, typed as UTF-8
    EXPECT_EQ(tokens[1].key, std::string("\0;", 2));
    EXPECT_EQ(tokens[2].file, "x.png");
    EXPECT_EQ(tokens[3].wait_hundredths, 150);
}

// A key script is held four bytes a token and gives back what it was given,
// token for token; a token it cannot hold is refused.
TEST(KeyScript, HoldsEveryKindOfTokenAsGiven) {
    std::vector<headless::ScriptToken> tokens;
    auto add = [&tokens](headless::ScriptToken::Kind kind, std::string key, int wait, std::string file) {
        tokens.push_back({kind, std::move(key), wait, std::move(file)});
    };
    using Kind = headless::ScriptToken::Kind;
    for (int code = 0; code < 256; ++code) add(Kind::key, std::string(1, static_cast<char>(code)), 0, "");
    for (int code = 0; code < 256; ++code) add(Kind::key, std::string{'\0', static_cast<char>(code)}, 0, "");
    add(Kind::key, "\xFF\x80", 0, "");
    for (int wait : {0, 1, 401, 8'640'000}) add(Kind::wait, "", wait, "");
    add(Kind::snap, "", 0, "a.png");
    add(Kind::stop, "", 0, "");
    add(Kind::snap, "", 0, "folder/b.raw");
    const headless::KeyScript script(tokens);
    ASSERT_EQ(script.size(), tokens.size());
    const auto back = script.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(back[i].kind, tokens[i].kind) << i;
        EXPECT_EQ(back[i].key, tokens[i].key) << i;
        EXPECT_EQ(back[i].wait_hundredths, tokens[i].wait_hundredths) << i;
        EXPECT_EQ(back[i].file, tokens[i].file) << i;
    }
    const std::vector<headless::ScriptToken> refused[] = {
        {{Kind::key, "", 0, ""}},
        {{Kind::key, "abc", 0, ""}},
        {{Kind::wait, "", -1, ""}},
        {{Kind::wait, "", 8'640'001, ""}},
    };
    for (const auto& bad : refused) EXPECT_THROW(headless::KeyScript{bad}, std::invalid_argument);
}

// Keys typed together reach the program in order and without an empty poll
// between them, however many there are.
TEST(Keys, ALongTextTypedAtOnceComesWholeAndInOrder) {
    std::string text;
    for (int i = 0; i < 10'000; ++i) text += static_cast<char>('a' + i % 26);
    std::string polled;
    run_body(
        [&polled] {
            for (std::string key = screen::poll_key(); key != "Z"; key = screen::poll_key()) polled += key;
        },
        "\"" + text + "\" wait:0.5 Z");
    EXPECT_EQ(polled.substr(0, text.size()), text);
    EXPECT_EQ(polled.size(), text.size());  // the wait's one empty poll gives ""
}

TEST(Clock, SecondsSinceMidnightMovingOnlyWhileTheScriptWaits) {
    std::vector<float> readings;
    run_body(
        [&readings] {
            readings.push_back(screen::clock_seconds());
            while (screen::poll_key() != "b") {
            }
            readings.push_back(screen::clock_seconds());
        },
        "a wait:0.03 b");
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0], 43200.0f);
    EXPECT_EQ(readings[1], 43200.03f);
}

// A waiting poll sleeps until the announced change by the clock, rounded up
// to the millisecond, but at least a hundredth (the clock's step) and at most
// the display's limit; with no usable announcement, a display's tick.
TEST(Clock, AWaitingPollSleepsUntilTheAnnouncedChange) {
    struct Case {
        std::optional<double> announced;
        int expected_ms;
    };
    const Case cases[] = {
        {std::nullopt, 50}, {4.0, 4000},      {1.2341, 1235}, {0.0, 10},          {0.004, 10},
        {0.0101, 11},       {3600.0, 10'000}, {-0.5, 50},     {std::nan(""), 50}, {HUGE_VAL, 10'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen::clock_wait_ms(c.announced, 50), c.expected_ms)
            << (c.announced ? std::to_string(*c.announced) : "none");
    }
    EXPECT_EQ(screen::clock_wait_ms(30.0, 50, 60'000), 30'000);
}

// What the program did since its last poll decides the poll: drawing makes it
// a busy one; otherwise it waits for a key, and for the clock only when the
// program read the clock: until the change it announced, or a tick (50 ms
// here). The next poll starts from nothing done.
TEST(WaitPolicy, TheProgramsDoingsSinceItsLastPollDecideThePoll) {
    struct Case {
        const char* name;
        bool drew, read_clock;
        std::optional<double> announced;
        screen::WaitPolicy::Poll expected;
    };
    const Case cases[] = {
        {"Nothing", false, false, std::nullopt, {false, -1}},
        {"Drew", true, false, std::nullopt, {true, 0}},
        {"DrewAndReadTheClock", true, true, 1.5, {true, 0}},
        {"ReadTheClock", false, true, std::nullopt, {false, 50}},
        {"ReadTheClockAndAnnounced", false, true, 1.5, {false, 1500}},
        {"ReadTheClockAndAnnouncedNow", false, true, 0.0, {false, 10}},
        {"AnnouncedWithoutReadingTheClock", false, false, 1.5, {false, -1}},
    };
    for (const Case& c : cases) {
        screen::WaitPolicy policy(50);
        if (c.drew) policy.drew();
        if (c.read_clock) policy.read_clock();
        if (c.announced) policy.clock_change_in(*c.announced);
        const screen::WaitPolicy::Poll poll = policy.poll();
        EXPECT_EQ(poll, c.expected) << c.name << ": busy " << poll.busy << ", wait " << poll.wait_ms;
        EXPECT_EQ(policy.poll(), (screen::WaitPolicy::Poll{false, -1})) << c.name << ", the next poll";
    }
}

// A waiting poll moves the clock a hundredth; the whole wait at once when the
// program has neither read the clock nor drawn since its last poll; and up to
// a hundredth before the next change it announced, when it announced one.
TEST(Clock, AWaitMovesAsFarAsTheProgramCouldTell) {
    const struct {
        const char* shown;
        std::function<void()> between_polls;
        long polls;
    } cases[] = {
        {"nothing", [] {}, 2},  // the first poll follows the reading before the loop
        {"the clock read", [] { screen::clock_seconds(); }, 1000},
        {"a point drawn", [] { screen::plot_point(1, 1); }, 1000},
        {"a change in 2.5 s", [] { screen::clock_seconds(), screen::expect_clock_change_in(2.5); }, 5},
        {"a change in 0.004 s", [] { screen::clock_seconds(), screen::expect_clock_change_in(0.004); }, 1000},
        {"a change in a year", [] { screen::clock_seconds(), screen::expect_clock_change_in(365 * 86400.0); },
         1},
        {"a change in NaN s", [] { screen::clock_seconds(), screen::expect_clock_change_in(std::nan("")); },
         1000},
        {"a change in -1 s", [] { screen::clock_seconds(), screen::expect_clock_change_in(-1); }, 1000},
    };
    for (const auto& c : cases) {
        long polls = 0;
        float before = 0, after = 0;
        run_body(
            [&] {
                screen::set_graphics_mode();
                before = screen::clock_seconds();
                for (;;) {
                    c.between_polls();
                    if (screen::poll_key() == "x") break;
                    ++polls;
                }
                after = screen::clock_seconds();
            },
            "wait:10 x");
        EXPECT_EQ(polls, c.polls) << c.shown;
        EXPECT_EQ(after - before, 10.0f) << c.shown;
    }
}

TEST(Clock, RestartsAtMidnight) {
    std::vector<float> readings;
    run_body(
        [&readings] {
            readings.push_back(screen::clock_seconds());
            while (screen::poll_key() != "x") {
            }
            readings.push_back(screen::clock_seconds());
        },
        "wait:0.03 x", ((23 * 60 + 59) * 60 + 59) * 100 + 99);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0], 86399.99f);
    EXPECT_LT(readings[1], 1.0f);
    EXPECT_EQ(readings[1], 0.02f);
}

TEST(Bell, BeepsAreCounted) {
    auto result = run_body([] {
        screen::beep();
        screen::beep();
    });
    EXPECT_EQ(result.beeps, 2);
}

TEST(TextToNumber, Rules) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {".", 0},
        {" 12.5", 12.5},
        {"1 2", 12},
        {"1,5", 1},
        {"2e3", 2000},
        {"2E3", 2000},
        {"2d3", 2000},
        {"2D-3", 0.002},
        {"-3", -3},
        {"+4.5", 4.5},
        {"\t1\r\n7", 17},
        {"- 5", -5},
        {"1.2.3", 1.2},
        {".05", 0.05},
        {"0.000", 0},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&17", 15},
        {"&", 0},
        {"&X1", 0},
        {"12abc", 12},
        {"1e", 1},
        {"1e+", 1},
        {"e5", 0},
        {"1.5e-08", 1.5e-08},
        {"00012", 12},
        {"1e-400", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen::text_to_number(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(TextToNumber, LongDigitStringsRoundCorrectly) {
    // 0.1 followed by many zeros and a final 1 lies just above 0.1.
    std::string almost = "0.1" + std::string(5000, '0') + "1";
    EXPECT_EQ(screen::text_to_number(almost), 0.1);
    std::string many(3000, '9');
    EXPECT_EQ(screen::text_to_number("0." + many), 1.0);
    EXPECT_EQ(screen::text_to_number("1" + std::string(300, '0')), 1e300);
    // Many digits before a large negative exponent: the two must cancel.
    EXPECT_EQ(screen::text_to_number(std::string(200001, '1') + "e-200000"), 10.0 / 9.0);
    // The largest double written out in hexadecimal is still a number.
    EXPECT_EQ(screen::text_to_number("&H" + std::string(13, 'F') + "8" + std::string(242, '0')),
              1.7976931348623157e308);
}

TEST(TextToNumber, LongHexadecimalAndOctalNumbersRoundOnce) {
    // Each lies just above or at a halfway point between two doubles: rounded
    // to 64 bits first, the ones just above would become ties and round down.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"&H1000000000000080001", 0x1.0000000000001p+72},
        {"&O10000000000000000020000001", 0x1.0000000000001p+75},
        {"&O2000000000000000004001", 0x1.0000000000001p+64},
        {"&H1000000000000080000", 0x1.0000000000000p+72},
        {"&H1000000000000180000", 0x1.0000000000002p+72},
        {"&H100000000000007FFFFFF", 0x1.0000000000000p+80},
        {"&HFFFFFFFFFFFFFFFFFFFF", 0x1.0000000000000p+80},
        {"&O3777777777777777777777777777777777777777777777777777777777777777777", 0x1p+200},
        {"&H0000000000000000000000000000001F", 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen::text_to_number(c.text), c.value) << c.text;
    }
}

TEST(TextToNumber, ANumberTooLargeIsAnOverflow) {
    for (const std::string& text : std::vector<std::string>{"1e309", "1" + std::string(400, '0'),
                                                            "&H" + std::string(300, 'F'), "9D99999999999"}) {
        auto result = run_body([&text] { screen::text_to_number(text); });
        EXPECT_EQ(result.status, 1) << text;
        EXPECT_EQ(result.errors, "Overflow in module TESTPROG at address 1000:0006\n") << text;
    }
}

// The same numbers read as infinities of their sign where a caller asks for
// that; everything within range reads as text_to_number reads it.
TEST(TextToNumber, OrInfinityGivesInfinityBeyondTheRange) {
    const std::pair<std::string, double> cases[] = {
        {"1e309", HUGE_VAL},
        {"-1e309", -HUGE_VAL},
        {"1" + std::string(400, '0'), HUGE_VAL},
        {"&H" + std::string(300, 'F'), HUGE_VAL},
        {"9D99999999999", HUGE_VAL},
        {"-1e999999", -HUGE_VAL},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e-400", 0},
        {"12.5", 12.5},
        {"&H1F", 31},
        {"abc", 0},
    };
    for (const auto& [text, value] : cases) {
        auto result = run_body([&text = text, value = value] {
            EXPECT_EQ(screen::text_to_number_or_infinity(text), value) << text;
        });
        EXPECT_EQ(result.status, 0) << text << ": " << result.errors;
    }
}

// 2^128 - 2^103: a float would round it up to 2^128.
screen::extended half_past_largest_float() { return screen::extended{0x1p128L} - screen::extended{0x1p103L}; }

// 2^n for n a multiple of 1000, made by multiplying: no literal goes beyond
// the range of the build's long double.
screen::extended power_of_two(int n) {
    screen::extended x = 1;
    for (int i = 0; i < std::abs(n) / 1000; ++i) x = x * screen::extended{n > 0 ? 0x1p1000 : 0x1p-1000};
    return x;
}

// The number model's checks, each as the fatal report it gives.
struct Fault {
    const char* what;
    void (*compute)();
    const char* message;
};

const Fault faults[] = {
    {"1 / 0", [] { screen::divide(1, 0); }, "Division by zero"},
    {"-2 / 0", [] { screen::divide(-2, 0); }, "Division by zero"},
    {"0 / 0", [] { screen::divide(0, 0); }, "Overflow"},
    {"NaN / 0", [] { screen::divide(std::numeric_limits<long double>::quiet_NaN(), 0); }, "Division by zero"},
    {"NaN / 2", [] { screen::divide(std::numeric_limits<long double>::quiet_NaN(), 2); }, "Overflow"},
    {"beyond the extended range", [] { screen::divide(power_of_two(16000), power_of_two(-16000)); },
     "Overflow"},
    {"store 1e39", [] { screen::store(1e39L); }, "Overflow"},
    {"store -3.5e38", [] { screen::store(-3.5e38L); }, "Overflow"},
    {"store halfway from the largest float to 2^128", [] { screen::store(half_past_largest_float()); },
     "Overflow"},
    {"store infinity", [] { screen::store(HUGE_VALL); }, "Overflow"},
    {"store NaN", [] { screen::store(std::numeric_limits<long double>::quiet_NaN()); }, "Overflow"},
    {"square root of -1", [] { screen::square_root(-1); }, "Illegal function call"},
    {"whole number 32767.5", [] { screen::to_integer(32767.5L); }, "Overflow"},
    {"whole number -32769", [] { screen::to_integer(-32769); }, "Overflow"},
};

TEST(NumberModel, FaultsEndWithTheirReport) {
    for (const auto& fault : faults) {
        auto result = run_body(fault.compute);
        EXPECT_EQ(result.status, 1) << fault.what;
        EXPECT_EQ(testing_support::mask_addresses(result.errors),
                  testing_support::masked_report(fault.message, "TESTPROG"))
            << fault.what;
    }
}

TEST(NumberModel, ValuesWithinRange) {
    EXPECT_EQ(screen::store(3.4028234e38L), 3.4028234e38f);
    // The extended value just below halfway still rounds down to the largest float.
    EXPECT_EQ(screen::store(half_past_largest_float() - screen::extended{0x1p64L}), FLT_MAX);
    EXPECT_EQ(screen::store(screen::extended{0} - half_past_largest_float() + screen::extended{0x1p64L}),
              -FLT_MAX);
    EXPECT_EQ(screen::store(1e-50L), 0.0f);
    // The x87's 1/3, 0xAAAAAAAAAAAAAAAB times 2^-65, as the sum of two doubles.
    EXPECT_EQ(screen::divide(1, 3), screen::extended{0x1.5555555555555p-2} + screen::extended{0x1.558p-56});
    EXPECT_EQ(screen::square_root(0), 0);
    EXPECT_EQ(screen::to_integer(2.5L), 2);
    EXPECT_EQ(screen::to_integer(3.5L), 4);
    EXPECT_EQ(screen::to_integer(-32768.4L), -32768);
    // Extended precision: 1/3 stored once is the float nearest to 1/3.
    EXPECT_EQ(screen::store(screen::divide(1, 3)), 1.0f / 3.0f);
}

}  // namespace
