// The frame a page shows, kept at its own size, and the canvas's pixels made
// from it at the canvas's size in device pixels with the sharp scaler the
// desktop window uses. The page asks for them (lorpavin_draw) when the frame
// or its size changed.
#pragma once

#include <cstdint>

#include "scaling/sharp_scaling.h"

namespace web {

// The frame of width x height colour numbers, as the page shows it next;
// colours are the canvas's pixels of the 16 colours.
void keep_frame(const std::uint8_t* pixels, int width, int height, const scaling::OutputColours& colours);

// The frame at its own size, four bytes a pixel (red, green, blue, opacity),
// made anew at each call.
const std::uint32_t* frame_at_own_size();

// The frame scaled to width x height canvas pixels; null for a size of no
// pixels or one too large to hold.
const std::uint32_t* frame_at_size(int width, int height);

}  // namespace web
