// The launch motion page: the worked example's tick labels and results, the
// documented shape of the three graphs, and the whole page drawn exactly as
// the documented steps give it, for several sets of settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator_screen_model.h"
#include "number_format.h"

namespace {

using calculator_model::Folder;
using calculator_model::Picture;
using calculator_model::same_area;
using E = long double;

struct Settings {
    float height, length, third, mass, angle;
};

std::string settings_file(const Settings& s) {
    return calculator_model::settings_text(s.height, s.length, s.third, s.mass, s.angle);
}

float f(E value) { return static_cast<float>(value); }

// The page's numbers, worked out here from the documented formulas: each one
// evaluated in extended precision and kept in single precision.
struct Numbers {
    float a, ts, tf, tt, vy, ve, xt, yt, vx_scale, time_scale, vy_scale, x_scale, y_scale;
    E run;  // L cos(alpha)
};

Numbers numbers(const Settings& s) {
    const E k = 0.017453292522222223, h = s.height, L = s.length;
    const float weight = f(E{s.mass} * 9.81f);
    const float resultant = f(weight * std::sin(E{s.angle} / E{57.29577950560105}));
    Numbers n{};
    n.a = f(resultant / E{s.mass});
    n.ts = f(std::sqrt(2 * L * n.a) * 1 / n.a);
    n.tf = f(std::sqrt(h / 4.905f));
    n.tt = f(E{n.ts} + n.tf);
    n.vy = f(E{n.tf} * 9.81f);
    n.ve = f(E{n.a} * n.ts);
    n.run = L * std::cos(s.angle * k);
    n.xt = f(n.run + E{n.ve} * n.tf);
    n.yt = f(h + std::fabs(L * std::sin(s.angle * k)));
    n.vx_scale = f(104 / E{n.ve});
    n.time_scale = f(170 / E{n.tt});
    n.vy_scale = f(104 / E{n.vy});
    n.x_scale = f(170 / E{n.xt});
    n.y_scale = f(104 / E{n.yt});
    return n;
}

std::string cut(float value, float digits) { return textdisplay::format_number(value, digits); }

// In table order: both time axes, the distance axis, then the Vx, Vy and height axes.
std::vector<std::string> tick_texts(const Settings& s, const Numbers& n) {
    const float tt_half = f(E{n.tt} * 0.5f), xt_half = f(E{n.xt} * 0.5f);
    return {cut(n.tt, 3),
            cut(tt_half, 3),
            cut(n.tt, 3),
            cut(tt_half, 3),
            cut(n.xt, 3),
            cut(xt_half, 3),
            cut(f(E{s.third} / 0.8f), 3),
            cut(f(E{s.third} * 0.5f / 0.8f), 3),
            cut(f(E{n.vy} / 0.8f), 3),
            cut(f(E{n.vy} * 0.5f / 0.8f), 3),
            cut(f(E{s.height} / 0.8f), 3),
            cut(f(E{s.height} * 0.5f / 0.8f), 3)};
}

float contact_angle(const Settings& s, const Numbers& n) {
    return f(std::atan(E{n.vy} / s.third) * E{57.29577950560105});
}

std::vector<std::string> result_texts(const Settings& s, const Numbers& n) {
    return {cut(n.xt, 5), cut(n.tt, 5), cut(n.vy, 5), cut(contact_angle(s, n), 5),
            cut(f(E{s.mass} * 9.81f * s.height / 1000), 5)};
}

int pixel_of(E value) { return calculator_model::round_half_even(static_cast<double>(f(value))); }

// The three curves: one pass per p, from 1 while p is at most 170, p growing by
// 0.01 in single precision.
void plot_curves(Picture& p, const Settings& s, const Numbers& n) {
    for (float column = 1; column <= 170; column = f(E{column} + 0.01f)) {
        const float t = f(column / E{n.time_scale});
        float gx = f(E{n.ve} * n.vx_scale), gy = 0;
        if (t < n.ts) {
            gx = f(E{n.a} * t * n.vx_scale);
            p.line(383, pixel_of(384 - E{n.yt} * n.y_scale), pixel_of(n.run * n.x_scale + 383),
                   pixel_of(384 - E{s.height} * n.y_scale), 14);
        }
        const E tau = E{t} - n.ts;
        if (t > n.ts) gy = f(tau * 9.81f * n.vy_scale);
        p.set(pixel_of(80 + E{column}), pixel_of(200 - E{gx}), 14);
        p.set(pixel_of(383 + E{column}), pixel_of(200 - E{gy}), 14);
        if (t > n.ts) {
            const float py = f((E{s.height} - tau * tau * 4.905f) * n.y_scale);
            const float qx = f((n.run + tau * n.ve) * n.x_scale);
            p.set(pixel_of(383 + E{qx}), pixel_of(384 - E{py}), 14);
        }
    }
}

Picture motion_page(const Settings& s, const std::vector<std::string>& ticks,
                    const std::vector<std::string>& results) {
    const Numbers n = numbers(s);
    Picture p = calculator_model::start_screen();
    const int axes[][4] = {{80, 70, 80, 200},    {80, 200, 250, 200},  {77, 70, 83, 70},
                           {77, 135, 83, 135},   {165, 198, 165, 202}, {250, 198, 250, 202},
                           {383, 70, 383, 200},  {383, 200, 553, 200}, {380, 70, 386, 70},
                           {380, 135, 386, 135}, {468, 198, 468, 202}, {553, 198, 553, 202},
                           {383, 254, 383, 384}, {383, 384, 553, 384}, {380, 254, 386, 254},
                           {380, 319, 386, 319}, {468, 382, 468, 386}, {553, 382, 553, 386}};
    for (const auto& l : axes) p.line(l[0], l[1], l[2], l[3], 15);
    p.line(320, 41, 320, 407, 12);
    p.line(17, 226, 623, 226, 12);
    p.text("Vx(m/s)", 15, 45, 5);
    p.text("Vy(m/s)", 318, 45, 5);
    p.text("Y(m)", 318, 232, 5);
    p.text("t(s)", 250, 193, 5);
    p.text("t(s)", 553, 193, 5);
    p.text("X(m)", 553, 373, 5);
    p.text("0", 53, 204, 0);
    p.text("0", 356, 204, 0);
    p.text("0", 356, 386, 0);
    const int tick_at[][2] = {{220, 204}, {134, 204}, {523, 204}, {437, 204}, {523, 387}, {437, 387},
                              {20, 63},   {20, 128},  {323, 63},  {323, 128}, {323, 247}, {323, 313}};
    for (std::size_t i = 0; i < 12; ++i) p.text(ticks[i], tick_at[i][0], tick_at[i][1], 0);
    plot_curves(p, s, n);
    const char* labels[] = {"Afgelegde weg  :         m", "Tijdsduur      :         s",
                            "Vy bij raken w.:         m/s", "Hoek vec. vy/vx:         \xF8",
                            "Omgez. energie :         kj"};
    for (int i = 0; i < 5; ++i) p.text(labels[i], 20, 240 + 32 * i, 5);
    for (int i = 0; i < 5; ++i) p.text(results[static_cast<std::size_t>(i)], 192, 240 + 32 * i, 0);
    p.hint("Verloop / berekeningen in 3 grafieken");
    return p;
}

const Settings worked_example{5, 10, 5.837f, 10000, 10};

TEST(MotionPage, WorkedExampleShowsTheDocumentedLabelsAndResults) {
    const Numbers n = numbers(worked_example);
    // The Vx labels come from the third setting; the shipped value makes them
    // those of the exit speed.
    const std::string vx_top = cut(f(E{n.ve} / 0.8f), 3), vx_middle = cut(f(E{n.ve} * 0.5f / 0.8f), 3);
    EXPECT_EQ(vx_top, "7.29");
    EXPECT_EQ(vx_middle, "3.64");
    const std::vector<std::string> ticks = {"4.43", "2.21",    "4.43", "2.21", "15.7", "7.87",
                                            vx_top, vx_middle, "12.3", "6.19", "6.25", "3.12"};
    const std::vector<std::string> results = {"15.741", "4.4360", "9.9045",
                                              cut(contact_angle(worked_example, n), 5), "490.5"};
    Folder folder;  // the shipped standard values are the worked example
    auto result = folder.run("1");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_TRUE(same_area(result.pixels, motion_page(worked_example, ticks, results)));
}

std::uint8_t at(const screen::Pixels& p, int x, int y) { return p[static_cast<std::size_t>(y * 640 + x)]; }

// The documented shape of the graphs, checked on the screen alone.
TEST(MotionPage, WorkedExampleCurvesHaveTheDocumentedShape) {
    Folder folder;
    auto result = folder.run("1");
    // Vx: level at 104 pixels from about t = ts (column 80 + 131) to the end.
    for (int x = 213; x <= 250; ++x) EXPECT_EQ(at(result.pixels, x, 96), 14) << x;
    // Vy: on the time axis up to ts, then rising to 104 pixels at the end.
    for (int x = 384; x <= 510; ++x) EXPECT_EQ(at(result.pixels, x, 200), 14) << x;
    EXPECT_EQ(at(result.pixels, 553, 96), 14);
    // Path: the slope from (383, 280) to the quay edge near (489.4, 306.8),
    // then the fall to the water line at the end of the distance axis.
    EXPECT_EQ(at(result.pixels, 383, 280), 14);
    EXPECT_EQ(at(result.pixels, 489, 307), 14);
    EXPECT_EQ(at(result.pixels, 553, 384), 14);
    // No curve pixel below the axes of the top graphs.
    for (int x = 81; x <= 250; ++x) EXPECT_NE(at(result.pixels, x, 201), 14) << x;
}

TEST(MotionPage, WholePageForOtherSettings) {
    const Settings cases[] = {
        {5, 10, 3, 10000, 10},                // another third setting: other Vx labels and angle only
        {2, 4, 5, 200000, 6},                 // the settings file example
        {50, 15, 20, 1, 89},                  // the data screen's upper limits
        {0.001f, 0.001f, 1, 0.001f, 0.001f},  // its lower limits
        {5, 0.00001f, 5.837f, 10000, 10},     // a slope too short for any slope-phase pass
    };
    for (const Settings& s : cases) {
        const Numbers n = numbers(s);
        Folder folder(settings_file(s));
        auto result = folder.run("1");
        EXPECT_EQ(result.status, screen::still_running) << s.height << " " << s.length;
        EXPECT_TRUE(same_area(result.pixels, motion_page(s, tick_texts(s, n), result_texts(s, n))))
            << s.height << " " << s.length << " " << s.third;
    }
}

// With no slope-phase pass the Vx graph is a level line at 104 pixels from its
// first column.
TEST(MotionPage, TooShortASlopeGivesNoSlopePhase) {
    const Settings s{5, 0.00001f, 5.837f, 10000, 10};
    const Numbers n = numbers(s);
    ASSERT_LE(n.ts, n.tt / 170);
    Folder folder(settings_file(s));
    auto result = folder.run("1");
    for (int x = 81; x <= 250; ++x) EXPECT_EQ(at(result.pixels, x, 96), 14) << x;
    for (int y = 97; y <= 199; ++y)
        for (int x = 81; x <= 250; ++x) EXPECT_NE(at(result.pixels, x, y), 14) << x << "," << y;
}

}  // namespace
