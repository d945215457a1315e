#include "window.h"

#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "window/window_geometry.h"
#include "x11_picture.h"

namespace window {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The drivers of the displays the environment names, most likely first; left
// to itself, SDL would settle for an invisible window when none can be
// reached. A driver asked for by name (SDL_VIDEODRIVER) is SDL's business.
std::string display_drivers() {
    if (!environment("SDL_VIDEODRIVER").empty()) return "";
    std::string drivers;
    if (!environment("DISPLAY").empty()) drivers = "x11";
    if (!environment("WAYLAND_DISPLAY").empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

std::string no_window_reason() {
    if (!environment("DISPLAY").empty()) {
        return "cannot open a window on the X11 display " + environment("DISPLAY") + ": " + SDL_GetError();
    }
    if (!environment("WAYLAND_DISPLAY").empty()) {
        return "cannot open a window on the Wayland display " + environment("WAYLAND_DISPLAY") + ": " +
               SDL_GetError();
    }
    return std::string("cannot open a window: ") + SDL_GetError();
}

std::string no_picture_reason(const std::string& sdl_error) {
    std::string display = "this display";
    if (!environment("DISPLAY").empty()) {
        display = "the X11 display " + environment("DISPLAY");
    } else if (!environment("WAYLAND_DISPLAY").empty()) {
        display = "the Wayland display " + environment("WAYLAND_DISPLAY");
    }
    std::string reason =
        "cannot show the screen in a window on " + display + ": its pixels cannot be written";
    if (!sdl_error.empty()) reason += " (" + sdl_error + ")";
    return reason;
}

// With no session bus address and no per-user bus socket, libdbus would try
// to start a bus for the X display whenever SDL starts its video, looking for
// dbus-launch along the whole PATH (13 tries here) and leaving a bus daemon
// behind if it finds one; a bus started so has no screen saver or input
// method on it for SDL to talk to. An address of no known kind makes SDL do
// without at once, as it does when the start fails.
void no_bus_autolaunch() {
    if (!environment("DBUS_SESSION_BUS_ADDRESS").empty()) return;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && access((runtime + "/bus").c_str(), F_OK) == 0) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

Size usable_desktop() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {screen::screen_width, screen::screen_height};
    return {bounds.w, bounds.h};
}

bool byte_channels(const SDL_PixelFormat* format) {
    auto byte = [](Uint32 mask) {
        return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
    };
    return format->BytesPerPixel == 4 && byte(format->Rmask) && byte(format->Gmask) && byte(format->Bmask);
}

// The rows that differ between two screens, first to last.
Span changed_rows(const screen::Pixels& now, const screen::Pixels& before) {
    auto same = [&](int y) {
        const auto offset = static_cast<std::ptrdiff_t>(y) * screen::screen_width;
        return std::memcmp(now.data() + offset, before.data() + offset, screen::screen_width) == 0;
    };
    int first = 0, last = screen::screen_height - 1;
    while (first < screen::screen_height && same(first)) ++first;
    if (first == screen::screen_height) return {};
    while (same(last)) --last;
    return {first, last - first + 1};
}

}  // namespace

// Drawing path: the window's own software framebuffer (shared memory with an
// X server), filled by our conversion, which scales (exactly at whole factors,
// sharply between them) while it looks up the palette. SDL's renderers would
// add a GL context on a software rasteriser here (dozens of threads, about
// 100 MB, a window made twice) and a second scaling pass; with a GPU they
// would be fine, but the framebuffer path costs less everywhere and shows the
// same pixels.
std::unique_ptr<Window> Window::open(std::string_view title, std::string* error) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGINT and SIGTERM are the window display's own business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, std::string(title).c_str());
    const std::string drivers = display_drivers();
    if (drivers.empty() && environment("SDL_VIDEODRIVER").empty()) {
        if (error)
            *error =
                "cannot open a window: no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    no_bus_autolaunch();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = no_window_reason();
        return nullptr;
    }
    const Size desktop = usable_desktop();
    const Size size = window_size(desktop);
    SDL_Window* window = SDL_CreateWindow(
        std::string(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A display whose pixels neither SDL nor Xlib can be given is refused
    // before the window is seen, rather than left black.
    if (!SDL_GetWindowSurface(window)) {
        const std::string reason = SDL_GetError();
        if (!X11Picture(window).usable()) {
            if (error) *error = no_picture_reason(reason);
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    const Size smallest = minimum_window_size(desktop);
    SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
    SDL_ShowWindow(window);
    return std::unique_ptr<Window>(new Window(window));
}

Window::Window(SDL_Window* window) : window_(window) {}

Window::~Window() {
    x11_picture_.reset();
    if (x11_frame_) SDL_FreeSurface(x11_frame_);
    if (staging_) SDL_FreeSurface(staging_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string Window::title() const { return SDL_GetWindowTitle(window_); }

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

// The surface to convert into: the window's own when its pixels are 32-bit
// with a byte for each channel, as blending between whole scales needs;
// otherwise a 32-bit one of the picture's size that is blitted across.
SDL_Surface* Window::output_for(SDL_Surface* surface, Rect picture) {
    if (byte_channels(surface->format)) return surface;
    if (!staging_ || staging_->w != picture.width || staging_->h != picture.height) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ =
            SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    return staging_;
}

// The window's own surface; where SDL cannot make one (an 8-bit X display), a
// 32-bit surface of the window's size that is shown through Xlib.
SDL_Surface* Window::surface() {
    if (!x11_picture_ || !x11_picture_->usable()) {
        if (SDL_Surface* own = SDL_GetWindowSurface(window_)) return own;
        if (!x11_picture_) x11_picture_ = std::make_unique<X11Picture>(window_);
        if (!x11_picture_->usable()) return nullptr;
    }
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (!x11_frame_ || x11_frame_->w != width || x11_frame_->h != height) {
        if (x11_frame_) SDL_FreeSurface(x11_frame_);
        x11_frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    return x11_frame_;
}

// Shows what was put into the surface: rows first to first + count - 1 only,
// or everything.
void Window::update(SDL_Surface* surface, const SDL_Rect* rows) {
    if (surface == x11_frame_) {
        x11_picture_->put(surface, rows ? rows->y : 0, rows ? rows->h : surface->h);
    } else if (rows) {
        SDL_UpdateWindowSurfaceRects(window_, rows, 1);
    } else {
        SDL_UpdateWindowSurface(window_);
    }
}

bool Window::present(const screen::Pixels& pixels) {
    SDL_Surface* surface = this->surface();
    if (!surface) return false;
    const Rect picture = picture_rect({surface->w, surface->h});
    // A new or resized surface starts black where the picture leaves bars; a
    // picture that covers it all is painted over every pixel anyway.
    if (surface != painted_ || surface->w != painted_width_ || surface->h != painted_height_) {
        if (picture.x > 0 || picture.y > 0 || picture.width < surface->w || picture.height < surface->h)
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        painted_ = surface;
        painted_width_ = surface->w;
        painted_height_ = surface->h;
        repaint_ = true;
    }
    const Span rows = repaint_ ? Span{0, screen::screen_height} : changed_rows(pixels, shown_);
    if (rows.empty()) return false;
    put(surface, picture, pixels, rows);
    const auto row_offset = static_cast<std::ptrdiff_t>(rows.first) * screen::screen_width;
    std::memcpy(shown_.data() + row_offset, pixels.data() + row_offset,
                static_cast<std::size_t>(rows.count) * screen::screen_width);
    show_notice(surface, picture);
    ++presents_;
    return true;
}

void Window::put(SDL_Surface* surface, Rect picture, const screen::Pixels& pixels, Span rows) {
    SDL_Surface* output = output_for(surface, picture);
    if (!output) return;
    if (output->format->format != colours_format_) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            colours_[i] = SDL_MapRGB(output->format, screen::palette[i].red, screen::palette[i].green,
                                     screen::palette[i].blue);
        }
        colours_format_ = output->format->format;
    }
    const Rect target = output == surface ? picture : Rect{0, 0, picture.width, picture.height};
    if (SDL_MUSTLOCK(output)) SDL_LockSurface(output);
    convert_frame(pixels, colours_, static_cast<std::uint32_t*>(output->pixels), output->pitch / 4, target,
                  rows.first, rows.last());
    if (SDL_MUSTLOCK(output)) SDL_UnlockSurface(output);
    show(surface, output, picture, rows);
}

// Hands the converted screen rows to the display, across the picture.
void Window::show(SDL_Surface* surface, SDL_Surface* output, Rect picture, Span screen_rows) {
    const Span rows = output_rows(picture, screen_rows.first, screen_rows.last());
    const SDL_Rect changed{picture.x, picture.y + rows.first, picture.width, rows.count};
    if (output != surface) {
        SDL_Rect place = changed;
        SDL_Rect from{0, rows.first, picture.width, rows.count};
        SDL_BlitSurface(output, &from, surface, &place);
    }
    // After a repaint the bars go out too.
    update(surface, repaint_ ? nullptr : &changed);
    repaint_ = false;
}

}  // namespace window
