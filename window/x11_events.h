// Waiting on the X server connection behind an SDL window directly, so that a
// stop signal ends the wait (see WindowDisplay::wait_for_events).
#pragma once

struct SDL_Window;

namespace window {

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

}  // namespace window
