// Times what a window shows from the X server's own change notifications
// (the DAMAGE extension), for bench/measure_window.sh.
//
//   frame_watch start -- PROGRAM ARGS...
//       starts the program and prints, in milliseconds from just before its
//       exec, when its window was mapped and when it first showed a pixel
//       that is not black, then its process id, window id and size:
//       "map MS frame MS pid PID window ID size WxH". The program keeps running.
//   frame_watch ready
//       waits up to 10 s for the X server to take connections.
//   frame_watch key WINDOW KEY [QUIET_MS]
//       gives the window the keyboard focus, types KEY (an X key name) through
//       XTEST and prints when the window first and last changed afterwards
//       (the last: no change for QUIET_MS, 400 by default), and how many
//       batches of changes came: "first MS final MS batches N".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "frame_watch: %s\n", why);
    std::exit(1);
}

// A window can be gone before it is watched; that is no failure here.
int ignore_error(Display*, XErrorEvent*) { return 0; }

struct Connection {
    Display* display = XOpenDisplay(nullptr);
    int damage_event = 0, damage_error = 0;
    Connection() {
        if (!display) fail("cannot open the X display");
        XSetErrorHandler(ignore_error);
        if (!XDamageQueryExtension(display, &damage_event, &damage_error)) fail("no DAMAGE extension");
    }
    ~Connection() { XCloseDisplay(display); }
    // The next event, or false after timeout_ms without one.
    bool next(XEvent& event, int timeout_ms) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            if (poll(&fd, 1, timeout_ms) <= 0) return false;
        }
        XNextEvent(display, &event);
        return true;
    }
};

// Whether the area holds a pixel that is not black; only the changed area is read.
bool shows_ink(Display* display, Window window, const XRectangle& area) {
    XImage* image = XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool ink = false;
    for (int y = 0; y < image->height && !ink; ++y)
        for (int x = 0; x < image->width && !ink; ++x) ink = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return ink;
}

int start(char** command) {
    Connection x;
    XSelectInput(x.display, DefaultRootWindow(x.display), SubstructureNotifyMask);
    XSync(x.display, False);
    const auto exec_time = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Its output is not ours: whoever reads ours must not wait for its end.
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        close(nothing);
        execvp(command[0], command);
        _exit(127);
    }
    double mapped = -1;
    Window shown = 0;
    XEvent event;
    while (x.next(event, 10'000)) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(x.display)) {
            XDamageCreate(x.display, event.xcreatewindow.window, XDamageReportRawRectangles);
        } else if (event.type == MapNotify && mapped < 0) {
            mapped = ms(exec_time, Clock::now());
        } else if (event.type == x.damage_event + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const auto seen = Clock::now();
            if (shows_ink(x.display, damage.drawable, damage.area)) {
                shown = damage.drawable;
                XWindowAttributes attributes;
                XGetWindowAttributes(x.display, shown, &attributes);
                std::printf("map %.1f frame %.1f pid %d window %lu size %dx%d\n", mapped, ms(exec_time, seen),
                            static_cast<int>(pid), shown, attributes.width, attributes.height);
                return 0;
            }
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) fail("the program ended before it showed anything");
    }
    fail("no frame within 10 s");
}

int key(Window window, const char* key_name, int quiet_ms) {
    Connection x;
    const KeySym symbol = XStringToKeysym(key_name);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(x.display, symbol);
    if (code == 0) fail("unknown key");
    XDamageCreate(x.display, window, XDamageReportRawRectangles);
    XSetInputFocus(x.display, window, RevertToPointerRoot, CurrentTime);
    XSync(x.display, False);
    XEvent event;
    while (x.next(event, 50)) {
    }
    const auto sent = Clock::now();
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    XFlush(x.display);
    double first = -1, last = -1;
    int batches = 0;
    while (x.next(event, quiet_ms)) {
        if (event.type != x.damage_event + XDamageNotify) continue;
        last = ms(sent, Clock::now());
        if (first < 0) first = last;
        if (!reinterpret_cast<const XDamageNotifyEvent&>(event).more) ++batches;
        if (last > 5000) break;
    }
    std::printf("first %.2f final %.2f batches %d\n", first, last, batches);
    return first < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "ready") {
        for (int i = 0; i < 200; ++i) {
            if (Display* display = XOpenDisplay(nullptr)) {
                XCloseDisplay(display);
                return 0;
            }
            usleep(50'000);
        }
        fail("the X server takes no connections");
    }
    if (mode == "start" && argc > 3 && std::strcmp(argv[2], "--") == 0) return start(argv + 3);
    if (mode == "key" && argc > 3)
        return key(std::strtoul(argv[2], nullptr, 0), argv[3], argc > 4 ? std::atoi(argv[4]) : 400);
    std::fprintf(stderr, "usage: frame_watch start -- PROGRAM ARGS... | key WINDOW KEY [QUIET_MS]\n");
    return 2;
}
