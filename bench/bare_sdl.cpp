// The bare SDL program the window figures are compared with: a window of the
// given size drawn the way the programs draw theirs (the window's own software
// framebuffer), one whole frame at start and after every key, and otherwise
// SDL_WaitEvent. Escape or closing the window ends it.
//
//   bare_sdl WIDTH HEIGHT [X Y]     (centred on the screen without X Y)
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

namespace {

void draw_frame(SDL_Window* window, int shade) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    const std::uint32_t colours[2] = {SDL_MapRGB(surface->format, 0, 170, 170),
                                      SDL_MapRGB(surface->format, 255, 255, 85)};
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) row[x] = colours[(x / 16 + y / 32 + shade) & 1];
    }
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280, height = argc > 2 ? std::atoi(argv[2]) : 960;
    const int x = argc > 4 ? std::atoi(argv[3]) : SDL_WINDOWPOS_CENTERED,
              y = argc > 4 ? std::atoi(argv[4]) : SDL_WINDOWPOS_CENTERED;
    // The window's own framebuffer, as the programs have it, not one behind a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare_sdl", x, y, width, height, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    int shade = 0;
    draw_frame(window, shade);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN) {
            if (event.key.keysym.sym == SDLK_ESCAPE) break;
            draw_frame(window, ++shade);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
