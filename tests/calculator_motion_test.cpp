// The launch motion page: the standard settings' tick labels and results, the
// shape of the three graphs, the third setting's part in the page, and a
// slope too short for a slope phase. Every expected value is written here
// from the standard settings' known results, never worked out by the page's own formulas.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculator_model.h"

namespace {

using calculator_model::Folder;
using screen_model::Area;
using screen_model::at;
using screen_model::Picture;

struct Label {
    std::string_view text;
    int x, y;
};

// The areas where the curves are plotted, in colour 14, over the axes.
constexpr Area curve_areas[] = {{80, 96, 250, 200}, {383, 96, 553, 200}, {383, 280, 553, 384}};

// The page with its axes, labels and results but without its curves.
Picture page_without_curves(const std::vector<Label>& ticks, const std::vector<std::string_view>& results) {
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
    for (const Label& name : std::vector<Label>{{"Vx(m/s)", 15, 45},
                                                {"Vy(m/s)", 318, 45},
                                                {"Y(m)", 318, 232},
                                                {"t(s)", 250, 193},
                                                {"t(s)", 553, 193},
                                                {"X(m)", 553, 373}})
        p.text(name.text, name.x, name.y, 5);
    for (const Label& origin : std::vector<Label>{{"0", 53, 204}, {"0", 356, 204}, {"0", 356, 386}})
        p.text(origin.text, origin.x, origin.y, 0);
    for (const Label& tick : ticks) p.text(tick.text, tick.x, tick.y, 0);
    const char* labels[] = {"Afgelegde weg  :         m", "Tijdsduur      :         s",
                            "Vy bij raken w.:         m/s", "Hoek vec. vy/vx:         \xF8",
                            "Omgez. energie :         kj"};
    for (int i = 0; i < 5; ++i) p.text(labels[i], 20, 240 + 32 * i, 5);
    for (int i = 0; i < 5; ++i) p.text(results[static_cast<std::size_t>(i)], 192, 240 + 32 * i, 0);
    calculator_model::hint(p, "Verloop / berekeningen in 3 grafieken");
    return p;
}

// "" when the screen is the picture everywhere but on the curves' pixels.
std::string differences_off_the_curves(const screen::Pixels& shown, const Picture& expected) {
    const auto on_curve = [&shown](int x, int y) {
        return at(shown, x, y) == 14 && std::any_of(std::begin(curve_areas), std::end(curve_areas),
                                                    [&](const Area& a) { return a.contains(x, y); });
    };
    return screen_model::differences(shown, expected, screen_model::whole_screen, on_curve);
}

// The standard settings: height 5 m, length 10 m, angle 10 degrees, mass
// 10000 kg and the third setting 5.837 m/s.
const std::vector<Label> standard_ticks = {{"4.43", 220, 204}, {"2.21", 134, 204}, {"4.43", 523, 204},
                                           {"2.21", 437, 204}, {"15.7", 523, 387}, {"7.87", 437, 387},
                                           {"7.29", 20, 63},   {"3.64", 20, 128},  {"12.3", 323, 63},
                                           {"6.19", 323, 128}, {"6.25", 323, 247}, {"3.12", 323, 313}};
// Distance, duration, vertical speed, angle atan(9.9045 / 5.837) and energy.
const std::vector<std::string_view> standard_results = {"15.741", "4.4360", "9.9045", "59.488", "490.5"};

TEST(MotionPage, StandardSettingsShowsItsLabelsAndResults) {
    Folder folder;
    auto result = folder.run("1");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(
        differences_off_the_curves(result.pixels, page_without_curves(standard_ticks, standard_results)), "");
}

// The shape of the graphs, checked on the screen alone.
TEST(MotionPage, StandardSettingsCurvesHaveTheirShape) {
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

// The third setting is the horizontal speed at water contact: 3 m/s gives
// the Vx labels 3 / 0.8 and 1.5 / 0.8 and the angle atan(9.9045 / 3); the
// curves and every other label stay as they are.
TEST(MotionPage, TheThirdSettingChangesOnlyTheVxLabelsAndTheAngle) {
    std::vector<Label> ticks = standard_ticks;
    ticks[6].text = "3.75";
    ticks[7].text = "1.87";
    std::vector<std::string_view> results = standard_results;
    results[3] = "73.148";
    Folder folder(calculator_model::settings_text(5, 10, 3, 10000, 10));
    auto result = folder.run("1");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences_off_the_curves(result.pixels, page_without_curves(ticks, results)), "");
    Folder standard;
    const auto curves_of = [](const screen::Pixels& pixels) {
        screen_model::PixelSet curve;
        for (const Area& a : curve_areas)
            for (int y = a.top; y <= a.bottom; ++y)
                for (int x = a.left; x <= a.right; ++x)
                    if (at(pixels, x, y) == 14) curve.insert({x, y});
        return curve;
    };
    EXPECT_EQ(curves_of(result.pixels), curves_of(standard.run("1").pixels));
}

// A slope of 0.00001 m takes about 0.0034 s, less than the 1.0096 s / 170 of
// the first column: there is no slope-phase pass, and the Vx graph is a level
// line at 104 pixels from its first column.
TEST(MotionPage, TooShortASlopeGivesNoSlopePhase) {
    Folder folder(calculator_model::settings_text(5, 0.00001, 5.837, 10000, 10));
    auto result = folder.run("1");
    for (int x = 81; x <= 250; ++x) EXPECT_EQ(at(result.pixels, x, 96), 14) << x;
    for (int y = 97; y <= 199; ++y)
        for (int x = 81; x <= 250; ++x) EXPECT_NE(at(result.pixels, x, y), 14) << x << "," << y;
}

}  // namespace
