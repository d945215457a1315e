/*
 * Writes code page 437 text to the standard streams as UTF-8, and waits for a single key by
 * switching the terminal's input mode for the length of one read.
 */
#include "terminal.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "screen/code_page.h"

namespace window {

namespace {

void write_utf8(std::FILE* stream, std::string_view cp437_text) {
    const std::string text = screen::cp437_to_utf8(cp437_text);
    std::fwrite(text.data(), 1, text.size(), stream);
    // Text without a line end must be visible before a wait for a key begins.
    std::fflush(stream);
}

bool same_file(int a, int b) {
    struct stat first {
    }, second{};
    // Device and inode together identify a file; if either fstat fails the streams count as
    // different, so the error text is still written.
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

void write_terminal(std::string_view cp437_text) { write_utf8(stdout, cp437_text); }

void write_terminal_error(std::string_view cp437_text, bool text_screen_shows_it) {
    if (text_screen_shows_it && same_file(STDOUT_FILENO, STDERR_FILENO)) return;
    write_utf8(stderr, cp437_text);
}

void wait_for_terminal_key() {
    if (!isatty(STDIN_FILENO)) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With line mode off, these two make read block until one byte is there, with no time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    tcflush(STDIN_FILENO, TCIFLUSH);
    char key = 0;
    // A signal (Ctrl+C keeps its meaning) ends the wait as a key would.
    [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace window
