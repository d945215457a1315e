#include "window/window_display.h"

#include <SDL.h>

#include <csignal>
#include <ctime>
#include <iterator>
#include <thread>

#include "key_table.h"
#include "screen/screen_texts.h"
#include "terminal.h"
#include "window.h"
#include "window/bell.h"
#include "window/screenshot_file.h"
#include "x11_events.h"

namespace window {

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

// The terminal closed (SIGHUP) is a stop as Ctrl+C and a polite kill are.
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction saved_actions[std::size(stop_signals)];
struct sigaction saved_sigpipe {};

}  // namespace

WindowDisplay::WindowDisplay(PresentPacing::Now now)
    : bell_(std::make_unique<Bell>()), now_(std::move(now)), pacing_(now_) {
    stop_signalled = 0;
    const struct sigaction action = stop_action();
    for (std::size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &action, &saved_actions[i]);
    // Output to a pipe whose reader has gone fails quietly: a program that
    // stops normally exits 0 whatever became of its output.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);
}

WindowDisplay::~WindowDisplay() {
    x11_.reset();
    window_.reset();
    bell_.reset();
    SDL_Quit();
    for (std::size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &saved_actions[i], nullptr);
    sigaction(SIGPIPE, &saved_sigpipe, nullptr);
}

// A program that cannot show its screen cannot run: it says why and ends.
void WindowDisplay::open_graphics(std::string_view program_name) {
    program_name_ = std::string(program_name);
    std::string reason;
    window_ = Window::open(program_name, &reason);
    if (!window_) {
        std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), reason.c_str());
        throw screen::ProgramEnd{1};
    }
    x11_ = std::make_unique<X11Events>(window_->sdl_window());
    quiet_ = false;
    pacing_.changed();
}

void WindowDisplay::close_graphics() {
    x11_.reset();
    window_.reset();
}

long WindowDisplay::presents() const { return window_ ? window_->presents() : 0; }
std::string WindowDisplay::window_title() const { return window_ ? window_->title() : ""; }
int WindowDisplay::tones_started() const { return bell_->tones_started(); }

void WindowDisplay::present() {
    if (!window_ || !pacing_.pending()) return;
    window_->present(screen::pixels());
    pacing_.shown();
    quiet_ = false;  // the connection was used: events may have been read
}

void WindowDisplay::drew() {
    if (!window_) return;
    wait_policy_.drew();
    if (pacing_.changed()) present();
}

// Long work that draws nothing: at most once a frame time, the window's own
// events (closing, uncovering, resizing) are answered and the picture kept
// up; keys stay queued for the program's next poll.
void WindowDisplay::working() {
    const auto now = now_();
    if (window_ && now - last_working_events_ >= PresentPacing::frame_time) {
        last_working_events_ = now;
        SDL_PumpEvents();
        quiet_ = false;  // what came is in SDL's queue now
        SDL_Event event;
        screen::KeyBuffer no_keys;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0 ||
               SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) {
            handle(event, no_keys);
        }
        present();
    }
    if (stop_wanted()) throw screen::StopRequested{};
}

bool WindowDisplay::stop_wanted() const { return close_requested_ || stop_signalled; }

// A busy program's poll (see WaitPolicy) brings the window up to date only
// when a change has waited a frame time.
void WindowDisplay::collect_keys(screen::KeyBuffer& buffer) {
    if (stop_wanted()) throw screen::StopRequested{};
    if (!window_) {
        // The text screen has no keys to give; don't let a polling loop spin.
        std::this_thread::sleep_for(idle_wait);
        if (stop_wanted()) throw screen::StopRequested{};
        return;
    }
    const screen::WaitPolicy::Poll poll = wait_policy_.poll();
    if (poll.busy) {
        take_events(buffer, true);
        if (pacing_.due()) present();
    } else {
        take_or_wait(buffer, std::chrono::milliseconds{poll.wait_ms});
    }
    if (stop_wanted()) throw screen::StopRequested{};
}

// Brings the window up to date, takes what has arrived and, when nothing has,
// waits for events until timeout (negative: no limit) and takes what SDL
// queued while it waited. On X11 the connection is only read when something
// can have come since it was last read: a wake-up at the timeout then costs no
// more than the wait itself.
void WindowDisplay::take_or_wait(screen::KeyBuffer& buffer, std::chrono::milliseconds timeout) {
    timeout = title_wait(timeout);
    present();
    take_events(buffer, !x11_ || !x11_->usable() || !quiet_ || x11_->queued());
    if (!buffer.empty() || stop_wanted() || pacing_.pending()) return;
    wait_for_events(timeout);
    take_events(buffer, false);
}

// Sleeps until the window system sends something, timeout passes (negative:
// no limit) or a stop signal comes. The window display handles SIGINT,
// SIGTERM and SIGHUP itself, with SDL's handlers turned off: SDL's know no
// SIGHUP (the terminal closed) and come only with the window. A stop signal
// therefore puts no quit event on SDL's queue, and SDL's own wait sleeps on
// through a signal that put none there; a poll on the X server's connection
// ends at it. Other video drivers get SDL's wait, never unlimited, so that a
// stop is seen within sdl_wait_limit while the program waits for a key.
void WindowDisplay::wait_for_events(std::chrono::milliseconds timeout) {
    if (x11_ && x11_->usable()) {
        quiet_ = !x11_->wait(static_cast<int>(timeout.count()));
        return;
    }
    const auto limit = timeout.count() < 0 ? sdl_wait_limit : timeout;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(limit.count()));
}

// What SDL has queued, after reading the window system first when pump is set.
void WindowDisplay::take_events(screen::KeyBuffer& buffer, bool pump) {
    if (pump) SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        quiet_ = false;
        handle(event, buffer);
    }
}

void WindowDisplay::handle(const SDL_Event& event, screen::KeyBuffer& buffer) {
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
            // Shown again, uncovered or resized: the picture must be put back.
            if (event.window.event != SDL_WINDOWEVENT_MOVED && window_) {
                window_->repaint();
                pacing_.changed();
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
            if (meaning.action == KeyAction::copy_text && !event.key.repeat) copy_text();
            break;
        }
        default:
            break;
    }
}

// The title (in full screen a notice on the picture) says where the picture
// went, or why it went nowhere, for title_message_time; standard error says
// it too, with the whole path.
void WindowDisplay::save_screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const PicturesLookup lookup = PicturesLookup::from_environment();
    const SavedScreenshot saved =
        window::save_screenshot(screen::pixels(), program_name_, local, screenshot_folders(lookup));
    if (saved.path) {
        std::fprintf(stderr, "%s: screenshot saved as %s\n", program_name_.c_str(), saved.path->c_str());
    } else {
        std::fprintf(stderr, "%s: screenshot not saved: %s\n", program_name_.c_str(), saved.error.c_str());
    }
    show_title_notice(screenshot_title(program_name_, saved, lookup.home));
}

// The screen's text on the clipboard, in UTF-8; the title says so.
void WindowDisplay::copy_text() {
    if (SDL_SetClipboardText(screen::screen_text().c_str()) == 0) {
        show_title_notice(program_name_ + ": tekst gekopieerd");
        return;
    }
    std::fprintf(stderr, "%s: tekst niet gekopieerd: %s\n", program_name_.c_str(), SDL_GetError());
    show_title_notice(program_name_ + ": tekst niet gekopieerd");
}

// The program's own title back once the message has been shown long enough;
// a wait for events ends in time for it.
std::chrono::milliseconds WindowDisplay::title_wait(std::chrono::milliseconds timeout) {
    if (!title_until_) return timeout;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*title_until_ - now_());
    if (left.count() <= 0) {
        if (window_) {
            window_->set_title(program_name_);
            window_->set_notice("");
            pacing_.changed();
        }
        title_until_.reset();
        return timeout;
    }
    return timeout.count() < 0 ? left : std::min(timeout, left);
}

void WindowDisplay::show_title_notice(const std::string& title) {
    if (!window_) return;
    window_->set_title(title);
    window_->set_notice(title);
    pacing_.changed();
    title_until_ = now_() + title_message_time;
}

int WindowDisplay::time_of_day_hundredths() {
    wait_policy_.read_clock();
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
void WindowDisplay::wait_for_key(screen::KeyBuffer& buffer) {
    if (!window_) {
        wait_for_terminal_key();
        return;
    }
    pacing_.changed();
    present();
    std::this_thread::sleep_for(std::chrono::milliseconds{screen::WaitPolicy::report_pause_ms});
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    quiet_ = false;
    buffer.clear();
    while (buffer.empty() && !stop_wanted()) take_or_wait(buffer, std::chrono::milliseconds{-1});
}

}  // namespace window
