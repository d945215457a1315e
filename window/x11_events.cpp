// Kept apart: the X11 headers define macros (None, True, Bool) that other
// files must not see.
#include "x11_events.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace window {

X11Events::X11Events(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

bool X11Events::queued() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    return display_ && QLength(static_cast<::Display*>(display_)) > 0;
#else
    return false;
#endif
}

bool X11Events::wait(int timeout_ms) const {
    pollfd connection{fd_, POLLIN, 0};
    return poll(&connection, 1, timeout_ms) > 0;
}

}  // namespace window
