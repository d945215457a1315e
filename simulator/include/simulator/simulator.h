// The simulator's program-wide state and the procedures of its scene and ship.
// The storyline writes the step counters; the ship drawing reads shown_step.
#pragma once

namespace simulator {

// The step asked for: 1 to 11 between keys.
extern int story_step;
// The step whose pose and caption are on the screen.
extern int shown_step;

inline constexpr int step_count = 11;

// The frame, the scene, pose 1 and caption 1: the program in step 1.
void start_up();
// One step forward (+1) or back (-1): the old pose and caption make way for
// the new ones; past either end the bell sounds and nothing is redrawn.
void change_step(int change);

// Quay, slipway, water and their labels; leaves colour 0 current.
void draw_scene();

// The hull outline, turned anticlockwise by twice `tilt` degrees about its
// lowest corner (x, y), in the current colour.
void draw_ship(float tilt, float y, float x);
// Pose k (1 to 11) of the pose table, in the current colour.
void show_pose(int k);
// Erases the pose of shown_step, mends the upper water band and blanks the
// caption row; leaves colour 9 current.
void clear_step();

}  // namespace simulator
