// window_probe: what the end-to-end window test needs from the X server that
// xdotool does not give: the window's pixels compared with an expected screen,
// and a close request as a window manager's close button sends it.
//
//   window_probe size WINDOW                      prints "WIDTH HEIGHT"
//   window_probe match WINDOW TIMEOUT_MS RAW...   waits until the window shows one
//                                                 of the screens; prints its number
//   window_probe png PNG RAW                      a 640 x 480 PNG shows the screen
//   window_probe close WINDOW                     sends WM_DELETE_WINDOW
//   window_probe lit WINDOW X Y W H               prints how many pixels of the
//                                                 rectangle are not black
//
// RAW files hold 640 x 480 colour numbers, row by row (lorpavin-replay --raw).
// The window must show the screen as large as it fits, centred, every screen
// pixel in its palette colour (blended with its neighbour only across their
// edge) and the rest black.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int width = 640, height = 480;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The 16 colours at their 8-bit levels.
constexpr Rgb palette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

using ScreenColours = std::vector<std::uint8_t>;

ScreenColours read_raw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    ScreenColours screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (screen.size() != static_cast<std::size_t>(width * height)) {
        std::fprintf(stderr, "window_probe: %s is not a 640 x 480 screen\n", path.c_str());
        std::exit(2);
    }
    return screen;
}

// A picture to check: its size and a way to read one pixel.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> pixels;
    // A channel of fewer than 8 bits (15 and 16 bits a pixel) shows a level
    // only to within its step.
    Rgb step{0, 0, 0};
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
};

int x_error = 0;
int note_error(Display*, XErrorEvent* event) {
    x_error = event->error_code;
    return 0;
}

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
    return static_cast<int>(value * 255 / top);
}

int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !((mask >> shift) & 1)) ++shift;
    return shift;
}

std::size_t field(unsigned long pixel, unsigned long mask) {
    return static_cast<std::size_t>((pixel & mask) >> shift_of(mask));
}

// The 8-bit level that each value of each channel's field shows through a
// DirectColor colormap.
void channel_levels(Display* display, Colormap colormap, const Visual* visual, std::vector<int> levels[3]) {
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    for (int c = 0; c < 3; ++c) {
        const unsigned long top = masks[c] >> shift_of(masks[c]);
        std::vector<XColor> cells(top + 1);
        for (unsigned long v = 0; v <= top; ++v) cells[v].pixel = v << shift_of(masks[c]);
        XQueryColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
        for (const XColor& cell : cells)
            levels[c].push_back((c == 0 ? cell.red : c == 1 ? cell.green : cell.blue) >> 8);
    }
}

bool capture(Display* display, Window window, Picture* picture) {
    XWindowAttributes attributes{};
    x_error = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || x_error) {
        if (image) XDestroyImage(image);
        return false;
    }
    picture->w = attributes.width;
    picture->h = attributes.height;
    picture->pixels.resize(static_cast<std::size_t>(picture->w * picture->h));
    // At 8 bits a pixel and fewer, what a pixel value shows is the colormap's
    // business; so it is each channel's in a DirectColor visual of any depth.
    std::vector<Rgb> shown;
    std::vector<int> channel_shown[3];
    const bool direct = attributes.visual->c_class == DirectColor && attributes.depth > 8;
    if (direct) channel_levels(display, attributes.colormap, attributes.visual, channel_shown);
    auto step = [](unsigned long mask) {
        int bits = 0;
        for (; mask; mask >>= 1) bits += static_cast<int>(mask & 1);
        return bits >= 8 ? 0 : (255 + (1 << bits) - 2) / ((1 << bits) - 1);
    };
    picture->step = {0, 0, 0};
    if (attributes.depth > 8)
        picture->step = {step(image->red_mask), step(image->green_mask), step(image->blue_mask)};
    if (attributes.depth <= 8) {
        std::vector<XColor> cells(std::size_t{1} << attributes.depth);
        for (std::size_t p = 0; p < cells.size(); ++p) cells[p].pixel = p;
        XQueryColors(display, attributes.colormap, cells.data(), static_cast<int>(cells.size()));
        for (const XColor& c : cells) shown.push_back({c.red >> 8, c.green >> 8, c.blue >> 8});
    }
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            Rgb& pixel = picture->pixels[static_cast<std::size_t>(y * picture->w + x)];
            if (direct) {
                pixel = {channel_shown[0][field(p, image->red_mask)],
                         channel_shown[1][field(p, image->green_mask)],
                         channel_shown[2][field(p, image->blue_mask)]};
            } else {
                pixel = p < shown.size() ? shown[p]
                                         : Rgb{channel(p, image->red_mask), channel(p, image->green_mask),
                                               channel(p, image->blue_mask)};
            }
        }
    }
    XDestroyImage(image);
    return true;
}

// The screen's place in a picture: the largest rectangle of its proportions
// that fits, centred.
struct Place {
    int left, top, w, h;
};
Place place_in(const Picture& picture) {
    if (picture.w * height <= picture.h * width) {
        const int h = picture.w * height / width;
        return {0, (picture.h - h) / 2, picture.w, h};
    }
    const int w = picture.h * width / height;
    return {(picture.w - w) / 2, 0, w, picture.h};
}

// How far the picture is from showing the screen: 0 when it shows it. A
// window pixel that lies wholly within one screen pixel has its palette
// colour; one across the edge of screen pixels lies, channel by channel,
// between their colours; the rest is black.
long differences(const Picture& picture, const ScreenColours& screen, std::string* first) {
    const Place place = place_in(picture);
    long wrong = 0;
    auto note = [&](int x, int y, const std::string& what) {
        if (wrong++ == 0)
            *first = what + " at window pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    };
    auto colour = [&](int sx, int sy) { return palette[screen[static_cast<std::size_t>(sy * width + sx)]]; };
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const int px = x - place.left, py = y - place.top;
            const Rgb got = picture.at(x, y);
            if (px < 0 || py < 0 || px >= place.w || py >= place.h) {
                if (!(got == Rgb{0, 0, 0})) note(x, y, "bar not black");
                continue;
            }
            const int x0 = px * width / place.w, x1 = ((px + 1) * width - 1) / place.w;
            const int y0 = py * height / place.h, y1 = ((py + 1) * height - 1) / place.h;
            Rgb low{255, 255, 255}, high{0, 0, 0};
            for (int sy = y0; sy <= y1; ++sy) {
                for (int sx = x0; sx <= x1; ++sx) {
                    const Rgb c = colour(sx, sy);
                    low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b)};
                    high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b)};
                }
            }
            const Rgb& step = picture.step;
            const bool inside = got.r >= low.r - step.r && got.r <= high.r + step.r &&
                                got.g >= low.g - step.g && got.g <= high.g + step.g &&
                                got.b >= low.b - step.b && got.b <= high.b + step.b;
            if (!inside) note(x, y, x0 == x1 && y0 == y1 ? "wrong colour" : "wrong blend");
        }
    }
    return wrong;
}

Window window_id(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

Display* open_display() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: cannot open the X display\n");
        std::exit(2);
    }
    XSetErrorHandler(note_error);
    return display;
}

int size(Window window) {
    Display* display = open_display();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    std::printf("%d %d\n", attributes.width, attributes.height);
    XCloseDisplay(display);
    return 0;
}

int lit(Window window, int x, int y, int w, int h) {
    Display* display = open_display();
    Picture picture;
    if (!capture(display, window, &picture)) return 1;
    XCloseDisplay(display);
    long count = 0;
    for (int py = std::max(0, y); py < std::min(picture.h, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(picture.w, x + w); ++px)
            if (!(picture.at(px, py) == Rgb{0, 0, 0})) ++count;
    std::printf("%ld\n", count);
    return 0;
}

int match(Window window, long timeout_ms, const std::vector<ScreenColours>& screens) {
    Display* display = open_display();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    long best = -1;
    std::string best_note;
    Picture picture;
    do {
        if (capture(display, window, &picture)) {
            for (std::size_t i = 0; i < screens.size(); ++i) {
                std::string note;
                const long wrong = differences(picture, screens[i], &note);
                if (wrong == 0) {
                    std::printf("%zu\n", i);
                    XCloseDisplay(display);
                    return 0;
                }
                if (best < 0 || wrong < best) best = wrong, best_note = note;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    std::fprintf(
        stderr,
        "window_probe: the %dx%d window never showed the expected screen: %ld pixels differ, first: %s\n",
        picture.w, picture.h, best, best < 0 ? "no capture" : best_note.c_str());
    XCloseDisplay(display);
    return 1;
}

int png(const std::string& path, const ScreenColours& screen) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::fprintf(stderr, "window_probe: cannot read %s\n", path.c_str());
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.w = static_cast<int>(image.width);
    picture.h = static_cast<int>(image.height);
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return 1;
    if (picture.w != width || picture.h != height) {
        std::fprintf(stderr, "window_probe: %s is %dx%d, not 640x480\n", path.c_str(), picture.w, picture.h);
        return 1;
    }
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        picture.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    std::string note;
    const long wrong = differences(picture, screen, &note);
    if (wrong != 0)
        std::fprintf(stderr, "window_probe: %s: %ld pixels differ, first: %s\n", path.c_str(), wrong,
                     note.c_str());
    return wrong == 0 ? 0 : 1;
}

int close(Window window) {
    Display* display = open_display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return x_error ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "size" && argc == 3) return size(window_id(argv[2]));
    if (command == "close" && argc == 3) return close(window_id(argv[2]));
    if (command == "png" && argc == 4) return png(argv[2], read_raw(argv[3]));
    if (command == "match" && argc >= 5) {
        std::vector<ScreenColours> screens;
        for (int i = 4; i < argc; ++i) screens.push_back(read_raw(argv[i]));
        return match(window_id(argv[2]), std::strtol(argv[3], nullptr, 10), screens);
    }
    if (command == "lit" && argc == 7) {
        auto number = [&](int i) { return static_cast<int>(std::strtol(argv[i], nullptr, 10)); };
        return lit(window_id(argv[2]), number(3), number(4), number(5), number(6));
    }
    std::fprintf(stderr, "usage: window_probe size|match|png|close|lit ...\n");
    return 2;
}
