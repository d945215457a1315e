// Waiting on the X server connection behind an SDL window directly: SDL's own
// wait reads the connection a dozen times and more at each wake-up, and cannot
// be woken by a signal.
#pragma once

struct SDL_Window;

namespace screen {

class X11Events {
public:
    // Not usable (usable() false) for a window on another video driver.
    explicit X11Events(SDL_Window* window);

    bool usable() const { return fd_ >= 0; }
    // Events the client library has read from the server that SDL has not yet taken.
    bool queued() const;
    // Until the server sends something, timeout_ms passes (-1: no limit) or a
    // signal comes; true when the server sent something.
    bool wait(int timeout_ms) const;

private:
    void* display_ = nullptr;
    int fd_ = -1;
};

}  // namespace screen
