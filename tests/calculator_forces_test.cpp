// The force model and the slipway forces page: known examples, and
// the page drawn exactly, figure, labels and values.
#include <gtest/gtest.h>

#include <string>

#include "calculator/calculator.h"
#include "calculator_model.h"

namespace {

using calculator_model::Folder;
using screen_model::differences;
using screen_model::Picture;

// A known value and half a unit of its last digit.
struct Approx {
    double value, half_unit;
};

struct ForceCase {
    float mass, angle;
    Approx weight, normal, resultant, acceleration;
};

TEST(ComputeForces, KnownExamples) {
    const ForceCase cases[] = {
        {1000, 30, {9810, 0}, {8495.709, 0.0005}, {4905, 0}, {4.905, 0.0005}},
        {10000, 10, {98100.008, 0.0005}, {96609.65, 0.005}, {17034.887, 0.0005}, {1.70349, 0.000005}},
    };
    for (const ForceCase& c : cases) {
        calculator::ship_mass = c.mass;
        calculator::slope_angle = c.angle;
        calculator::compute_forces();
        EXPECT_NEAR(calculator::weight, c.weight.value, c.weight.half_unit) << c.mass;
        EXPECT_NEAR(calculator::normal_force, c.normal.value, c.normal.half_unit) << c.mass;
        EXPECT_NEAR(calculator::resultant_force, c.resultant.value, c.resultant.half_unit) << c.mass;
        EXPECT_NEAR(calculator::acceleration, c.acceleration.value, c.acceleration.half_unit) << c.mass;
    }
}

TEST(ComputeForces, AccelerationAtEightyNineDegreesHardlyDependsOnTheMass) {
    for (float mass : {0.001f, 1.0f, 1000.0f, 200000.0f, 1000000.0f}) {
        calculator::ship_mass = mass;
        calculator::slope_angle = 89;
        calculator::compute_forces();
        EXPECT_NEAR(calculator::acceleration, 9.8085, 0.00005) << mass;
    }
}

// The forces page: quay and slope in black, the hull in white,
// three yellow arrows, the labels, and the values cut to five digits.
Picture forces_page(const std::string& fz, const std::string& fn, const std::string& fres) {
    Picture p = calculator_model::start_screen();
    const int quay[][4] = {
        {50, 125, 50, 210}, {50, 125, 175, 140}, {50, 210, 175, 210}, {175, 140, 175, 210}};
    const int hull[][4] = {
        {140, 134, 215, 144}, {140, 134, 130, 100}, {215, 144, 238, 118}, {130, 100, 238, 118}};
    const int arrows[][4] = {{175, 139, 175, 220}, {175, 220, 172, 218}, {175, 220, 178, 218},
                             {175, 139, 193, 70},  {193, 70, 190, 72},   {193, 70, 196, 73},
                             {175, 139, 220, 145}, {220, 145, 216, 148}, {220, 145, 216, 141}};
    for (const auto& l : quay) p.line(l[0], l[1], l[2], l[3], 0);
    for (const auto& l : hull) p.line(l[0], l[1], l[2], l[3], 15);
    for (const auto& l : arrows) p.line(l[0], l[1], l[2], l[3], 14);
    p.text("Fz", 170, 210, 0);
    p.text("Fn", 175, 50, 0);
    p.text("Fres", 220, 140, 0);
    p.text("fig. 1", 64, 160, 0);
    p.text("Zwaartekracht (Fz)  :          N", 20, 240, 5);
    p.text("Normaalkracht (Fn)  :          N", 20, 272, 5);
    p.text("Res.  kracht (Fres) :          N", 20, 304, 5);
    p.text(fz, 240, 240, 0);
    p.text(fn, 240, 272, 0);
    p.text(fres, 240, 304, 0);
    calculator_model::hint(p, "Krachten in hellingfase");
    return p;
}

TEST(ForcesPage, DrawsTheFigureAndTheKnownValues) {
    struct PageCase {
        const char* settings;
        const char* fz;
        const char* fn;
        const char* fres;
    } cases[] = {
        {"5\r\n10\r\n5.837\r\n1000\r\n30\r\n", "9810", "8495.7", "4905"},
        {"5\r\n10\r\n5.837\r\n10000\r\n10\r\n", "98100.", "96609.", "17034."},
        // The figure is the same for every input; only the values change.
        {"1\r\n1\r\n1\r\n2\r\n89\r\n", "19.62", ".34241", "19.617"},
    };
    for (const auto& c : cases) {
        Folder folder(c.settings);
        auto result = folder.run("2");
        EXPECT_EQ(result.status, screen::still_running) << c.fz;
        EXPECT_EQ(differences(result.pixels, forces_page(c.fz, c.fn, c.fres)), "") << c.fz;
    }
}

// An angle of 0 gives no resultant force and no acceleration; nothing divides by zero.
TEST(ForcesPage, FlatSlopeShowsZeroResultant) {
    Folder folder("5\r\n10\r\n5.837\r\n1000\r\n0\r\n");
    auto result = folder.run("2");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences(result.pixels, forces_page("9810", "9810", "0")), "");
}

}  // namespace
