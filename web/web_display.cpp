#include "web_display.h"

#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "code_page.h"
#include "page_texts.h"
#include "screen_services.h"
#include "screen_texts.h"
#include "text_screen.h"
#include "web_keys.h"

namespace {

// Keys from the page's events, waiting for the program's next poll.
std::deque<std::string> arrived;
bool new_start_asked = false;

// What the page does with a key event; the values page.js knows.
constexpr int until_key = -1;

enum PageAction { page_ignores = 0, page_keeps = 1, page_passes_on = 2, full_screen = 3, screenshot = 4 };

}  // namespace

// The page's side: page.js puts its object on Module.lorpavinPage before the
// program starts.
// clang-format off
EM_JS(void, page_show, (const std::uint8_t* pixels, int width, int height), {
    Module.lorpavinPage.show(HEAPU8.subarray(pixels, pixels + width * height), width, height);
});
EM_JS(void, page_set_palette, (const std::uint8_t* rgb), {
    Module.lorpavinPage.setPalette(HEAPU8.slice(rgb, rgb + 48));
});
// ms < 0: until a key or the page's start button.
EM_ASYNC_JS(void, page_wait, (int ms, int idle), {
    await Module.lorpavinPage.wait(ms, idle);
});
EM_JS(int, page_time_of_day, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});
EM_JS(void, page_texts, (const char* json), { Module.lorpavinPage.texts(UTF8ToString(json)); });
EM_JS(void, page_beep, (), { Module.lorpavinPage.beep(); });
EM_JS(void, page_report_line, (const char* utf8), { console.error(UTF8ToString(utf8)); });
EM_JS(void, page_program_running, (int running, int status), {
    Module.lorpavinPage.programRunning(!!running, status);
});
// clang-format on

extern "C" {

// A key event from the page (or one of its on-screen keys); the page does
// with the event what the result says.
EMSCRIPTEN_KEEPALIVE int lorpavin_key_down(const char* code, const char* key, int modifiers) {
    const web::KeyMeaning meaning = web::key_meaning({code, key, modifiers});
    switch (meaning.action) {
        case web::KeyAction::key:
            arrived.push_back(meaning.text);
            return meaning.browser_acts ? page_passes_on : page_keeps;
        case web::KeyAction::toggle_full_screen:
            return full_screen;
        case web::KeyAction::screenshot:
            return screenshot;
        case web::KeyAction::none:
            break;
    }
    return page_ignores;
}

EMSCRIPTEN_KEEPALIVE void lorpavin_new_start() { new_start_asked = true; }

EMSCRIPTEN_KEEPALIVE int lorpavin_keys_waiting() { return static_cast<int>(arrived.size()); }

}  // extern "C"

namespace web {

[[noreturn]] void run_in_page(const screen::Program& program) {
    WebDisplay display;
    for (;;) {
        page_program_running(1, 0);
        const int status = screen::run_program(program, display);
        display.wait_for_new_start(status);
    }
}

WebDisplay::WebDisplay() {
    std::uint8_t rgb[48];
    for (std::size_t i = 0; i < 16; ++i) {
        rgb[i * 3] = screen::palette[i].red;
        rgb[i * 3 + 1] = screen::palette[i].green;
        rgb[i * 3 + 2] = screen::palette[i].blue;
    }
    page_set_palette(rgb);
}

void WebDisplay::open_graphics(std::string_view) {
    graphics_ = true;
    changed_ = true;
}

void WebDisplay::close_graphics() {
    graphics_ = false;
    changed_ = true;
}

// Long drawing is shown as it goes, as the desktop window shows it: once a
// frame the page gets the screen and the browser a moment to show it.
void WebDisplay::drew() {
    changed_ = true;
    drew_since_poll_ = true;
    if (++draws_since_clock_ < draws_per_clock_look) return;
    draws_since_clock_ = 0;
    if (emscripten_get_now() < next_show_ms_) return;
    present();
    page_wait(0, 0);
    next_show_ms_ = emscripten_get_now() + frame_interval_ms;
}

void WebDisplay::present() {
    if (!changed_) return;
    changed_ = false;
    if (graphics_) {
        page_show(screen::pixels().data(), screen::screen_width, screen::screen_height);
        show_texts();
    } else {
        const std::vector<std::string> rows = text_screen_rows_for(text_);
        const TextScreenPixels text = draw_text_screen(rows);
        page_show(text.data(), text_screen_width, text_screen_height);
        page_texts(page_texts_json(text_screen_texts(rows), text_screen_text(rows)).c_str());
        texts_shown_.reset();
    }
}

// The page's text layer follows the screen's texts, and only when they change.
void WebDisplay::show_texts() {
    const std::uint64_t version = screen::shown_texts_version();
    if (texts_shown_ == version) return;
    texts_shown_ = version;
    page_texts(page_texts_json(screen::shown_texts(), screen::screen_text()).c_str());
}

void WebDisplay::take_keys(screen::KeyBuffer& buffer) {
    while (!arrived.empty()) {
        buffer.push_back(std::move(arrived.front()));
        arrived.pop_front();
    }
}

// A poll right after drawing belongs to a busy program: it gets what has
// arrived and goes on, handing control back once a frame. A poll with nothing
// drawn since the last one belongs to a waiting program: the page shows the
// screen and the program sleeps until a key comes; when it reads the clock as
// it waits, at most until its announced change by the clock, or idle_wait_ms.
void WebDisplay::collect_keys(screen::KeyBuffer& buffer) {
    const bool busy = drew_since_poll_, read_clock = read_clock_;
    const std::optional<double> clock_change_in = clock_change_in_;
    drew_since_poll_ = read_clock_ = false;
    clock_change_in_.reset();
    take_keys(buffer);
    if (busy) {
        if (emscripten_get_now() < next_show_ms_) return;
        present();
        page_wait(0, 0);
        next_show_ms_ = emscripten_get_now() + frame_interval_ms;
    } else {
        present();
        if (buffer.empty()) {
            page_wait(read_clock ? screen::clock_wait_ms(clock_change_in, idle_wait_ms) : until_key, 1);
            show_first_change();
        }
    }
    take_keys(buffer);
}

// What a key starts is shown from its first change on.
void WebDisplay::show_first_change() {
    next_show_ms_ = 0;
    draws_since_clock_ = draws_per_clock_look;
}

int WebDisplay::time_of_day_hundredths() {
    read_clock_ = true;
    return page_time_of_day();
}

void WebDisplay::beep() { page_beep(); }

void WebDisplay::write_text(std::string_view text) {
    text_ += text;
    if (!graphics_) changed_ = true;
}

// Each line of the report also goes to the browser's console.
void WebDisplay::write_error(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string line = screen::cp437_to_utf8(rest.substr(0, end));
        page_report_line(line.c_str());
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
}

// The fatal report's key: after a short pause in which keys are discarded too.
void WebDisplay::wait_for_key(screen::KeyBuffer& buffer) {
    changed_ = true;
    present();
    page_wait(report_pause_ms, 0);
    arrived.clear();
    buffer.clear();
    while (buffer.empty()) {
        page_wait(until_key, 1);
        take_keys(buffer);
    }
    buffer.pop_front();
}

void WebDisplay::wait_for_new_start(int exit_status) {
    graphics_ = false;
    changed_ = true;
    present();
    page_program_running(0, exit_status);
    arrived.clear();
    new_start_asked = false;
    while (arrived.empty() && !new_start_asked) page_wait(until_key, 1);
    arrived.clear();
    text_.clear();
    changed_ = true;
}

}  // namespace web
