// Kept apart: the X11 headers define macros (None, True, Bool) that other
// files must not see.
#include "x11_picture.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <cstdlib>
#include <limits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace window {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The levels of the 16 palette colours' channels.
constexpr std::array<unsigned short, 4> levels{0, 0x5555, 0xAAAA, 0xFFFF};

// Position of the lowest set bit: 0xFF00 gives 8. Testing the mask first makes an empty one give 0
// instead of looping without end.
int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !((mask >> shift) & 1)) ++shift;
    return shift;
}

// Each channel's first four values show the four levels; the rest rise to full.
void fill_direct_colormap(::Display* display, Colormap colormap, const Visual* visual) {
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    for (int value = 0; value < visual->map_entries; ++value) {
        XColor cell{};
        cell.flags = DoRed | DoGreen | DoBlue;
        unsigned short* channels[3] = {&cell.red, &cell.green, &cell.blue};
        for (int c = 0; c < 3; ++c) {
            const unsigned long top = masks[c] >> shift_of(masks[c]);
            // A channel with fewer bits than the largest one runs out of values early and has its
            // last one stored again. With 2 bits, values 3 to 7 all become 3, which stays at full
            // level.
            const unsigned long v = std::min<unsigned long>(static_cast<unsigned long>(value), top);
            cell.pixel |= v << shift_of(masks[c]);
            *channels[c] = v < levels.size() ? levels[v] : 0xFFFF;
        }
        XStoreColor(display, colormap, &cell);
    }
}

// For each channel, the bits of the pixel value whose colour, as the
// colormap shows it, is nearest to each 8-bit level: exact wherever the
// channel has a value for the level, as the four palette levels have in
// 10 bits.
void fill_channel_pixels(::Display* display, Colormap colormap, const Visual* visual,
                         std::array<std::array<unsigned long, 256>, 3>* channel_pixels) {
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    for (int c = 0; c < 3; ++c) {
        const int shift = shift_of(masks[c]);
        // One cell for each value the channel can hold, 1024 for 10 bits. The other channels' bits
        // stay zero, as only this channel's part of the answer is read.
        std::vector<XColor> cells((masks[c] >> shift) + 1);
        for (std::size_t v = 0; v < cells.size(); ++v) cells[v].pixel = v << shift;
        XQueryColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
        for (int level = 0; level < 256; ++level) {
            long best_distance = std::numeric_limits<long>::max();
            for (const XColor& cell : cells) {
                const long shown = c == 0 ? cell.red : c == 1 ? cell.green : cell.blue;
                // Multiplying by 257 widens 8 bits to X's 16-bit range: 0xAA becomes 0xAAAA, and
                // 255 becomes 65535.
                const long distance = std::abs(shown - level * 257L);
                if (distance < best_distance)
                    best_distance = distance, (*channel_pixels)[c][level] = cell.pixel;
            }
        }
    }
}

}  // namespace

X11Picture::X11Picture(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be set before the call that fills in the
    // rest.
    SDL_VERSION(&info.version);
    // Each early return leaves image_ null, which is what makes usable() false.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return;
    Visual* visual = attributes.visual;
    deep_ = attributes.depth > 8;
    if (deep_) {
        if (visual->c_class != TrueColor && visual->c_class != DirectColor) return;
        fill_channel_pixels(display, attributes.colormap, visual, &channel_pixels_);
        make_image(display, info.info.x11.window, visual, attributes.depth);
        return;
    }
    // The colormap has to be filled before it is queried below, or shown_ would hold the old
    // colours.
    if (visual->c_class == DirectColor) fill_direct_colormap(display, attributes.colormap, visual);
    // Asks for all 64 combinations of the four levels. The returned pixel values are not kept,
    // since the query below finds them again; a colour that the full colormap refuses is later
    // replaced by the nearest one shown.
    if (visual->c_class == PseudoColor || visual->c_class == GrayScale) {
        for (int r : levels)
            for (int g : levels)
                for (int b : levels) {
                    XColor wanted{};
                    wanted.red = static_cast<unsigned short>(r);
                    wanted.green = static_cast<unsigned short>(g);
                    wanted.blue = static_cast<unsigned short>(b);
                    XAllocColor(display, attributes.colormap, &wanted);
                }
    }
    // At most 256 cells, as the depth is 8 or less here; this is why pixels_ can store a pixel
    // value in one byte.
    std::vector<XColor> cells(std::size_t{1} << attributes.depth);
    for (std::size_t p = 0; p < cells.size(); ++p) cells[p].pixel = p;
    XQueryColors(display, attributes.colormap, cells.data(), static_cast<int>(cells.size()));
    for (const XColor& cell : cells) {
        // The index in shown_ is the pixel value itself, so the order must be kept. Only the high
        // byte of each 16-bit channel is used.
        shown_.push_back(static_cast<std::uint32_t>(cell.red >> 8) << 16 |
                         static_cast<std::uint32_t>(cell.green >> 8) << 8 | (cell.blue >> 8));
    }
    make_image(display, info.info.x11.window, visual, attributes.depth);
}

// One row of the display's width, which no window on it exceeds.
void X11Picture::make_image(void* display_pointer, unsigned long window, void* visual, int depth) {
    ::Display* display = static_cast<::Display*>(display_pointer);
    const int width = DisplayWidth(display, DefaultScreen(display));
    XImage* image = XCreateImage(display, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap,
                                 0, nullptr, static_cast<unsigned>(width), 1, 8, 0);
    if (!image) return;
    // Xlib works out the bytes per line from the width and depth, so the row can be sized only
    // after the image exists. It must not be resized later, because the image keeps a pointer into
    // it.
    row_.resize(static_cast<std::size_t>(image->bytes_per_line));
    image->data = row_.data();
    display_ = display;
    window_ = window;
    gc_ = XCreateGC(display, window, 0, nullptr);
    // put and the destructor test image_ alone, so the display, window and GC have to be set
    // whenever it is.
    image_ = image;
}

X11Picture::~X11Picture() {
    if (!image_) return;
    XImage* image = static_cast<XImage*>(image_);
    // XDestroyImage would otherwise free the vector's memory. The display connection must still be
    // open at this point, as the GC is freed through it.
    image->data = nullptr;  // the row is ours
    XDestroyImage(image);
    XFreeGC(static_cast<::Display*>(display_), static_cast<GC>(gc_));
}

// Deep visuals need three table lookups joined by OR. Others search shown_ for the smallest sum of
// squared channel differences, once for each new colour, and remember the answer in pixels_.
unsigned long X11Picture::pixel_for(std::uint32_t xrgb) {
    if (deep_)
        return channel_pixels_[0][xrgb >> 16 & 0xFF] | channel_pixels_[1][xrgb >> 8 & 0xFF] |
               channel_pixels_[2][xrgb & 0xFF];
    if (auto found = pixels_.find(xrgb); found != pixels_.end()) return found->second;
    auto channel = [](std::uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); };
    long best_distance = std::numeric_limits<long>::max();
    std::uint8_t best = 0;
    for (std::size_t p = 0; p < shown_.size(); ++p) {
        long distance = 0;
        for (int shift : {16, 8, 0}) {
            const long d = channel(xrgb, shift) - channel(shown_[p], shift);
            distance += d * d;
        }
        // On a tie the lowest pixel value stays.
        if (distance < best_distance) best_distance = distance, best = static_cast<std::uint8_t>(p);
    }
    return pixels_[xrgb] = best;
}

void X11Picture::put(const SDL_Surface* frame, int first, int count) {
    if (!image_) return;
    ::Display* display = static_cast<::Display*>(display_);
    XImage* image = static_cast<XImage*>(image_);
    const int width = std::min(frame->w, image->width);
    // Rows past the bottom of the frame are skipped, but first itself is not checked and must not
    // be negative.
    for (int y = first; y < first + count && y < frame->h; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            static_cast<const char*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch);
        // The complement differs from the first pixel in its low 24 bits, so the first comparison
        // below fails and last_pixel gets set before it is used.
        std::uint32_t last_colour = ~source[0];
        unsigned long last_pixel = 0;
        for (int x = 0; x < width; ++x) {
            // Dropping the unused top byte keeps one colour from being stored under several keys
            // in pixels_.
            const std::uint32_t colour = source[x] & 0xFFFFFF;
            // Runs of one colour look up their pixel value just once.
            if (colour != last_colour) last_colour = colour, last_pixel = pixel_for(colour);
            XPutPixel(image, x, 0, last_pixel);
        }
        // The same one-row image serves every row: Xlib has taken the data by the time the call
        // returns, so the next row may overwrite it.
        XPutImage(display, window_, static_cast<GC>(gc_), image, 0, 0, 0, y, static_cast<unsigned>(width), 1);
    }
    // Without the flush the rows could wait in Xlib's buffer and show late.
    XFlush(display);
}

#else

// Without SDL's X11 driver image_ stays null, so usable() is false and the other members have
// nothing to do.
X11Picture::X11Picture(SDL_Window*) {}
X11Picture::~X11Picture() = default;
unsigned long X11Picture::pixel_for(std::uint32_t) { return 0; }
void X11Picture::make_image(void*, unsigned long, void*, int) {}
void X11Picture::put(const SDL_Surface*, int, int) {}

#endif

}  // namespace window
