#include "window_display.h"

#include <SDL.h>

#include <csignal>
#include <ctime>
#include <thread>

#include "bell.h"
#include "key_table.h"
#include "screenshot.h"
#include "terminal.h"
#include "window.h"

namespace screen {

namespace {

volatile std::sig_atomic_t stop_signalled = 0;

void on_stop_signal(int) { stop_signalled = 1; }

// No SA_RESTART: a wait for a key on the terminal ends at the signal. A second
// signal finds the default action back and ends a program that no longer polls.
struct sigaction stop_action() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    return action;
}

struct sigaction saved_sigint {
}, saved_sigterm{};

std::string screenshot_name(std::string_view program) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(program) + "-" + stamp + ".png";
}

}  // namespace

WindowDisplay::WindowDisplay() : bell_(std::make_unique<Bell>()) {
    stop_signalled = 0;
    const struct sigaction action = stop_action();
    sigaction(SIGINT, &action, &saved_sigint);
    sigaction(SIGTERM, &action, &saved_sigterm);
}

WindowDisplay::~WindowDisplay() {
    window_.reset();
    bell_.reset();
    SDL_Quit();
    sigaction(SIGINT, &saved_sigint, nullptr);
    sigaction(SIGTERM, &saved_sigterm, nullptr);
}

// A program that cannot show its screen cannot run: it says why and ends.
void WindowDisplay::open_graphics(std::string_view program_name) {
    program_name_ = std::string(program_name);
    std::string reason;
    window_ = Window::open(program_name, &reason);
    if (!window_) {
        std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), reason.c_str());
        throw ProgramEnd{1};
    }
    changed_ = true;
}

void WindowDisplay::close_graphics() { window_.reset(); }

long WindowDisplay::presents() const { return window_ ? window_->presents() : 0; }
int WindowDisplay::tones_started() const { return bell_->tones_started(); }

void WindowDisplay::present() {
    if (!window_ || !changed_) return;
    window_->present(pixels());
    changed_ = false;
    last_present_ = Clock::now();
}

void WindowDisplay::drew() {
    if (!window_) return;
    changed_ = true;
    drew_since_poll_ = true;
    if (Clock::now() - last_present_ >= frame_interval) present();
}

bool WindowDisplay::stop_wanted() const { return close_requested_ || stop_signalled; }

// A poll right after drawing belongs to a busy program: it gets what has
// arrived and goes on. A poll with nothing drawn since the last one belongs to
// a waiting program: the window is brought up to date and the poll sleeps on
// the event queue until a key comes, or at most idle_wait.
void WindowDisplay::collect_keys(KeyBuffer& buffer) {
    if (stop_wanted()) throw StopRequested{};
    if (!window_) {
        // The text screen has no keys to give; don't let a polling loop spin.
        std::this_thread::sleep_for(idle_wait);
        if (stop_wanted()) throw StopRequested{};
        return;
    }
    const bool busy = drew_since_poll_;
    drew_since_poll_ = false;
    take_events(buffer, std::chrono::milliseconds{0});
    if (busy && Clock::now() - last_present_ < frame_interval) return;
    present();
    if (buffer.empty() && !busy && !stop_wanted()) {
        take_events(buffer, idle_wait);
        present();
    }
    if (stop_wanted()) throw StopRequested{};
}

void WindowDisplay::take_events(KeyBuffer& buffer, std::chrono::milliseconds wait) {
    SDL_Event event;
    if (wait.count() > 0) {
        if (!SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))) return;
        handle(event, buffer);
    }
    while (SDL_PollEvent(&event)) handle(event, buffer);
}

void WindowDisplay::handle(const SDL_Event& event, KeyBuffer& buffer) {
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
            // Shown again, uncovered or resized: the picture must be put back.
            if (event.window.event != SDL_WINDOWEVENT_MOVED && window_) {
                window_->repaint();
                changed_ = true;
            }
            break;
        case SDL_TEXTINPUT:
            for (std::string& key : typed_keys(event.text.text)) buffer.push_back(std::move(key));
            break;
        case SDL_KEYDOWN: {
            const KeyMeaning meaning =
                key_meaning({event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod});
            if (meaning.action == KeyAction::key) buffer.push_back(meaning.text);
            if (meaning.action == KeyAction::toggle_full_screen && !event.key.repeat)
                window_->toggle_full_screen();
            if (meaning.action == KeyAction::screenshot && !event.key.repeat) save_screenshot();
            break;
        }
        default:
            break;
    }
}

void WindowDisplay::save_screenshot() const {
    const std::string name = screenshot_name(program_name_);
    std::string error;
    if (!write_png(pixels(), name, &error))
        std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), error.c_str());
}

int WindowDisplay::time_of_day_hundredths() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
           static_cast<int>(now.tv_nsec / 10'000'000);
}

void WindowDisplay::beep() { bell_->ring(); }

void WindowDisplay::write_text(std::string_view text) { write_terminal(text); }

void WindowDisplay::write_error(std::string_view text) { write_terminal_error(text, !window_); }

// On the graphics screen: a key in the window, after a short pause in which
// keys are discarded too. Closing the window or a stop signal ends the wait
// as a key does; the report still ends the program with its own status.
void WindowDisplay::wait_for_key(KeyBuffer& buffer) {
    if (!window_) {
        wait_for_terminal_key();
        return;
    }
    changed_ = true;
    present();
    std::this_thread::sleep_for(report_pause);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    buffer.clear();
    while (buffer.empty() && !stop_wanted()) {
        take_events(buffer, idle_wait);
        present();
    }
}

}  // namespace screen
