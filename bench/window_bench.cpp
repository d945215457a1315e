// The window's present path, per frame: the palette conversion with scaling
// beside its floor (a plain palette conversion of a frame of the scaled
// size), and presenting into a real window: under X when DISPLAY names a
// server, otherwise on SDL's offscreen driver. `./lorpavin.sh bench` runs it
// on a virtual X server of its own with a 1920 x 1080 screen
// (bench/on_own_display.sh), where the window opens at 1280 x 960.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_services.h"
#include "window/frame_conversion.h"
#include "window/window.h"
#include "window/window_geometry.h"

namespace {

screen::Pixels pattern(int shift) {
    screen::Pixels pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i / 7 + static_cast<std::size_t>(shift)) % 16);
    return pixels;
}

scaling::OutputColours colours() {
    scaling::OutputColours out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = 0xFF000000u | (std::uint32_t{screen::palette[i].red} << 16) |
                 (std::uint32_t{screen::palette[i].green} << 8) | screen::palette[i].blue;
    }
    return out;
}

// The floor: one palette look-up per output pixel, from a frame that already
// has the output's size.
void BM_PlainConversionOfTheScaledFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i / 7 % 16);
    std::vector<std::uint32_t> out(indices.size());
    const auto lut = colours();
    for (auto _ : state) {
        for (std::size_t i = 0; i < indices.size(); ++i) out[i] = lut[indices[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
// Whole scales (640, 1280, 1920 wide) and sizes between them: the window on a
// 1366 x 768 laptop (920), full screen there (1024) and on a 1920 x 1080
// screen (1440).
BENCHMARK(BM_PlainConversionOfTheScaledFrame)->Arg(640)->Arg(1280)->Arg(1920)->Arg(920)->Arg(1024)->Arg(1440);

// The conversion with scaling to each of those widths.
void BM_ConversionWithScaling(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const window::Rect picture{0, 0, width, width * 3 / 4};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(picture.width * picture.height));
    const auto pixels = pattern(0);
    const auto lut = colours();
    for (auto _ : state) {
        window::convert_frame(pixels, lut, out.data(), picture.width, picture);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConversionWithScaling)->Arg(640)->Arg(1280)->Arg(1920)->Arg(920)->Arg(1024)->Arg(1440);

// The video driver and the window's size in pixels, as the benchmark's label.
void label_with_size(benchmark::State& state, SDL_Window* sdl_window) {
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_window);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + std::to_string(surface ? surface->w : 0) +
                   "x" + std::to_string(surface ? surface->h : 0));
}

// The window at its opening size, or at the benchmark's width and height.
std::unique_ptr<window::Window> open_window(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = window::Window::open("window_bench", &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    SDL_Window* sdl_window = SDL_GetWindowFromID(window->id());
    if (state.range(0) > 0) {
        SDL_SetWindowSize(sdl_window, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        SDL_PumpEvents();
    }
    label_with_size(state, sdl_window);
    return window;
}

// Every row changed: conversion, scaling and the hand-over to the display; the
// largest, full screen on a 3840 x 2160 display, is a 2880 x 2160 picture.
void BM_PresentWholeFrame(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    const screen::Pixels frames[2] = {pattern(0), pattern(1)};
    int i = 0;
    for (auto _ : state) {
        window->present(frames[i ^= 1]);
        SDL_PumpEvents();
    }
}
BENCHMARK(BM_PresentWholeFrame)
    ->Args({0, 0})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// Every row changed in full screen (Alt+Enter): on a 1920 x 1080 screen a
// 1440 x 1080 picture between black bars.
void BM_PresentWholeFrameInFullScreen(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    SDL_Window* sdl_window = window->sdl_window();
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl_window), &display) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    window->toggle_full_screen();
    int width = 0, height = 0;
    for (int i = 0; i < 200 && (width != display.w || height != display.h); ++i) {
        SDL_Delay(10);
        SDL_PumpEvents();
        SDL_GetWindowSize(sdl_window, &width, &height);
    }
    if (!window->full_screen() || width != display.w || height != display.h) {
        state.SkipWithError("the window did not fill the screen");
        return;
    }
    label_with_size(state, sdl_window);
    const screen::Pixels frames[2] = {pattern(0), pattern(1)};
    int i = 0;
    for (auto _ : state) {
        window->present(frames[i ^= 1]);
        SDL_PumpEvents();
    }
}
BENCHMARK(BM_PresentWholeFrameInFullScreen)->Args({0, 0})->Unit(benchmark::kMicrosecond);

// One text row changed across the screen, or (a third argument of 1) within
// the calculator's hint box, columns 112 to 511, as when its hint rotates.
void BM_PresentOneTextRow(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    const bool hint_box = state.range(2) == 1;
    screen::Pixels frames[2] = {pattern(0), pattern(0)};
    for (int y = 432; y < 448; ++y) {
        for (int x = hint_box ? 112 : 0; x < (hint_box ? 512 : 640); ++x)
            frames[1][static_cast<std::size_t>(y * 640 + x)] ^= 5;
    }
    window->present(frames[0]);
    int i = 0;
    for (auto _ : state) {
        window->present(frames[i ^= 1]);
        SDL_PumpEvents();
    }
}
BENCHMARK(BM_PresentOneTextRow)
    ->Args({0, 0, 0})
    ->Args({1920, 1080, 0})
    ->Args({0, 0, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

// Nothing changed: the rows are compared and nothing is presented.
void BM_PresentUnchanged(benchmark::State& state) {
    auto window = open_window(state);
    if (!window) return;
    const auto pixels = pattern(0);
    window->present(pixels);
    long presented = 0;
    for (auto _ : state) presented += window->present(pixels);
    if (presented != 0) state.SkipWithError("an unchanged screen was presented");
}
BENCHMARK(BM_PresentUnchanged)->Args({0, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
