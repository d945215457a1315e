// Showing the picture through Xlib where SDL cannot give the window a surface:
// an X display of 8 bits a pixel, or of 30 (10 bits a channel), whose visuals
// SDL has no pixel format for. Each colour goes out as the pixel value whose
// colour, as the window's colormap shows it, is nearest (in a visual of more
// than 8 bits, channel by channel); an 8-bit colormap the program may fill
// (DirectColor) is first given the four levels of every palette colour, so
// that those colours are exact.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Surface;

namespace window {

class X11Picture {
public:
    // Not usable (usable() false) for a window on another video driver, or in
    // a visual of more than 8 bits a pixel whose channels are not fields of
    // the pixel value (neither TrueColor nor DirectColor).
    explicit X11Picture(SDL_Window* window);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    bool usable() const { return image_ != nullptr; }
    // Shows rows first to first + count - 1 of frame, an XRGB8888 surface of
    // the window's size, at the same place in the window.
    void put(const SDL_Surface* frame, int first, int count);

private:
    unsigned long pixel_for(std::uint32_t xrgb);
    void make_image(void* display, unsigned long window, void* visual, int depth);

    void* display_ = nullptr;
    unsigned long window_ = 0;
    void* gc_ = nullptr;
    void* image_ = nullptr;  // one row
    std::vector<char> row_;
    std::vector<std::uint32_t> shown_;  // the colour each pixel value shows, as XRGB
    std::unordered_map<std::uint32_t, std::uint8_t> pixels_;
    bool deep_ = false;  // more than 8 bits a pixel: each channel its own field
    std::array<std::array<unsigned long, 256>, 3> channel_pixels_{};  // by 8-bit level, shifted in place
};

}  // namespace window
