// The desktop window that shows the screen. Private to the window display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screen/screen_services.h"
#include "window/frame_conversion.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace window {

class X11Picture;

class Window {
public:
    // A shown window titled title, or nullptr with a one-line reason in *error.
    static std::unique_ptr<Window> open(std::string_view title, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Brings the window up to date with the screen's pixels: the rows that
    // changed since the last time, or everything after repaint(). Returns
    // whether anything had to be shown.
    bool present(const screen::Pixels& pixels);
    // The window lost its picture (uncovered, resized): show it all again.
    void repaint() { repaint_ = true; }
    // Full screen on or off; back from full screen, the window takes the place
    // and size it had before.
    void toggle_full_screen();
    void set_title(const std::string& title);
    // A notice shown on the picture in full screen (UTF-8; empty for none),
    // in the frames presented only. See full_screen_notice.h.
    void set_notice(std::string_view text);
    bool full_screen() const;
    std::string title() const;
    std::uint32_t id() const;
    SDL_Window* sdl_window() const { return window_; }
    long presents() const { return presents_; }

private:
    explicit Window(SDL_Window* window);
    SDL_Surface* surface();
    void update(SDL_Surface* surface, const SDL_Rect* rows);
    SDL_Surface* output_for(SDL_Surface* surface, Rect picture);
    void put(SDL_Surface* surface, Rect picture, const screen::Pixels& pixels, Span rows);
    void show(SDL_Surface* surface, SDL_Surface* output, Rect picture, Span rows);
    void show_notice(SDL_Surface* surface, Rect picture);

    SDL_Window* window_;
    SDL_Surface* painted_ = nullptr;  // the window surface whose bars are black
    int painted_width_ = 0;
    int painted_height_ = 0;
    std::uint32_t colours_format_ = 0;
    scaling::OutputColours colours_{};
    SDL_Surface* staging_ = nullptr;           // for windows whose pixels are not 32-bit
    std::unique_ptr<X11Picture> x11_picture_;  // where SDL gives the window no surface
    SDL_Surface* x11_frame_ = nullptr;         // what x11_picture_ shows
    long presents_ = 0;
    Rect windowed_{};               // the place and size before full screen
    bool own_full_screen_ = false;  // made without a window manager
    screen::Pixels shown_{};        // what the window shows
    bool repaint_ = true;
    std::string notice_;         // code page 437
    bool notice_drawn_ = false;  // in the frame on the display
};

}  // namespace window
