#include "web/web_display.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "canvas_picture.h"
#include "screen/code_page.h"
#include "screen/screen_services.h"
#include "screen/screen_texts.h"
#include "web/page_texts.h"
#include "web/text_screen.h"
#include "web/web_keys.h"

namespace {

// Keys from the page's events, waiting for the program's next poll.
std::deque<std::string> arrived;
bool new_start_asked = false;

// What the page does with a key event; the values page.js knows.
constexpr int until_key = -1;

enum PageAction {
    page_ignores = 0,
    page_keeps = 1,
    page_passes_on = 2,
    full_screen = 3,
    screenshot = 4,
    copy_text = 5
};

}  // namespace

// The page's side: page.js puts its object on Module.lorpavinPage before the
// program starts.
// clang-format off
EM_JS(void, page_show, (int width, int height), { Module.lorpavinPage.show(width, height); });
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
// A new run, in a new instance, once this one has returned.
EM_JS(void, page_start_again, (), { Module.lorpavinPage.startAgain(); });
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
        case web::KeyAction::copy_text:
            return copy_text;
        case web::KeyAction::none:
            break;
    }
    return page_ignores;
}

EMSCRIPTEN_KEEPALIVE void lorpavin_new_start() { new_start_asked = true; }

EMSCRIPTEN_KEEPALIVE int lorpavin_keys_waiting() { return static_cast<int>(arrived.size()); }

// The one function of the pages' code that catches (CMakeLists.txt): the end
// of a run, thrown through the functions in between without unwinding them.
// It stays a function of its own, never inlined, for the catch to work.
[[gnu::noinline]] int lorpavin_run_once(const screen::Program* program, web::WebDisplay* display) {
    try {
        return screen::run_program(*program, *display);
    } catch (const screen::ProgramEnd& end) {
        return end.status;
    }
}

}  // extern "C"

namespace web {

void run_in_page(const screen::Program& program) {
    WebDisplay display;
    page_program_running(1, 0);
    const int status = lorpavin_run_once(&program, &display);
    display.wait_for_new_start(status);
    page_start_again();
}

// The canvas's pixels are red, green, blue and opacity bytes in that order:
// one little-endian word each.
WebDisplay::WebDisplay() {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const screen::Rgb& rgb = screen::palette[i];
        colours_[i] = 0xff000000u | static_cast<std::uint32_t>(rgb.blue) << 16 |
                      static_cast<std::uint32_t>(rgb.green) << 8 | rgb.red;
    }
    note_change();
}

void WebDisplay::open_graphics(std::string_view) {
    graphics_ = true;
    note_change();
}

void WebDisplay::close_graphics() {
    graphics_ = false;
    note_change();
}

void WebDisplay::note_change() {
    if (changed_) return;
    changed_ = true;
    first_change_ms_ = emscripten_get_now();
    draws_ = 0;
    next_clock_look_ = 1;
}

// A change is shown when the program goes back to waiting for a key, so
// drawing that is over within show_interval_ms is shown once, finished.
// Longer drawing is shown as it goes, at most once every show_interval_ms
// counted from the first change not yet shown, never at that first change
// itself; each time the browser gets a moment to show it and to pass keys
// in. A drawing
// operation can be one pixel, so the clock is not read at each: the next
// reading comes about when the interval will be up at the pace of the drawing
// so far, but at most max_draws_between_looks operations later.
void WebDisplay::drew() {
    wait_policy_.drew();
    if (!changed_) {
        note_change();
        return;
    }
    if (++draws_ < next_clock_look_) return;
    const double waited = emscripten_get_now() - first_change_ms_;
    if (waited >= show_interval_ms) {
        present();
        page_wait(0, 0);
        return;
    }
    const double more = waited > 0 ? (show_interval_ms - waited) * static_cast<double>(draws_) / waited
                                   : static_cast<double>(max_draws_between_looks);
    next_clock_look_ = draws_ + std::clamp(static_cast<long>(more), 1L, max_draws_between_looks);
}

void WebDisplay::show_if_due() {
    if (!changed_ || emscripten_get_now() - first_change_ms_ < show_interval_ms) return;
    present();
    page_wait(0, 0);
}

void WebDisplay::present() {
    if (!changed_) return;
    changed_ = false;
    if (graphics_) {
        show(screen::pixels().data(), screen::screen_width, screen::screen_height);
        show_texts();
    } else {
        const std::vector<std::string> rows = text_screen_rows_for(text_);
        const TextScreenPixels text = draw_text_screen(rows);
        show(text.data(), text_screen_width, text_screen_height);
        page_texts(page_texts_json(text_screen_texts(rows), text_screen_text(rows)).c_str());
        texts_shown_.reset();
    }
}

// Colour numbers, row by row, to the canvas.
void WebDisplay::show(const std::uint8_t* pixels, int width, int height) {
    keep_frame(pixels, width, height, colours_);
    page_show(width, height);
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

// A busy program's poll (see screen::WaitPolicy) shows its drawing only when
// that is due; a waiting program's poll shows the screen and hands control to
// the browser for the wait.
void WebDisplay::collect_keys(screen::KeyBuffer& buffer) {
    const screen::WaitPolicy::Poll poll = wait_policy_.poll();
    take_keys(buffer);
    if (poll.busy) {
        show_if_due();
    } else {
        present();
        if (buffer.empty()) page_wait(poll.wait_ms, 1);
    }
    take_keys(buffer);
}

int WebDisplay::time_of_day_hundredths() {
    wait_policy_.read_clock();
    return page_time_of_day();
}

void WebDisplay::beep() { page_beep(); }

void WebDisplay::write_text(std::string_view text) {
    text_ += text;
    if (!graphics_) note_change();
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

// The fatal report's key: after a short pause in which keys are discarded
// too. The key is left in the buffer.
void WebDisplay::wait_for_key(screen::KeyBuffer& buffer) {
    note_change();
    present();
    page_wait(screen::WaitPolicy::report_pause_ms, 0);
    arrived.clear();
    buffer.clear();
    while (buffer.empty()) {
        page_wait(until_key, 1);
        take_keys(buffer);
    }
}

void WebDisplay::wait_for_new_start(int exit_status) {
    graphics_ = false;
    note_change();
    present();
    page_program_running(0, exit_status);
    arrived.clear();
    new_start_asked = false;
    while (arrived.empty() && !new_start_asked) page_wait(until_key, 1);
}

}  // namespace web
