// The settings file quovelin.dat: five numbers as text, read in file order
// into the five settings. The file is only ever read.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "calculator/calculator.h"
#include "calculator/quovelin.h"
#include "screen/fatal_error.h"
#include "screen/number_model.h"
#include "screen/program_files.h"
#include "screen/screen_services.h"

namespace calculator {

namespace {

// No number needs a text this long; the rest of an overlong value is read past,
// so that no file, however large, is held in memory.
constexpr std::size_t longest_value_text = 65536;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

File open_settings() {
    bool absent = false;
    File file(screen::open_regular_file(std::string(settings_file), &absent));
    if (!file) {
        screen::fatal_error(absent ? screen::Failure::file_not_found
                                   : screen::Failure::path_file_access_error);
    }
    return file;
}

// The open file, read in blocks, with one character of look-ahead; EOF at its end.
class Reader {
public:
    explicit Reader(std::FILE* file) : file_(file) { take(); }
    int peek() const { return next_; }
    void take() {
        if (at_ == filled_) refill();
        next_ = at_ < filled_ ? static_cast<unsigned char>(block_[at_++]) : EOF;
    }

private:
    // A file of gigabytes takes a while: the window stays responsive to closing.
    void refill() {
        screen::keep_responsive();
        at_ = 0;
        filled_ = std::fread(block_.data(), 1, block_.size(), file_);
        if (filled_ == 0 && std::ferror(file_)) screen::fatal_error(screen::Failure::path_file_access_error);
    }

    std::FILE* file_;
    std::array<char, 4096> block_{};
    std::size_t at_ = 0, filled_ = 0;
    int next_ = EOF;
};

// A line feed ends a value as a carriage return does, so that files whose
// lines end in a line feed alone read as their CR LF form.
bool ends_value(int c) { return c == ',' || c == ' ' || c == '\r' || c == '\n' || c == EOF; }

void skip_blanks(Reader& in) {
    while (in.peek() == ' ') in.take();
}

// After a value: one comma, or one line end (CR LF, a lone CR or a lone LF).
void take_separator(Reader& in) {
    if (in.peek() == ',' || in.peek() == '\n') {
        in.take();
    } else if (in.peek() == '\r') {
        in.take();
        if (in.peek() == '\n') in.take();
    }
}

float read_value(Reader& in) {
    skip_blanks(in);
    if (in.peek() == EOF) screen::fatal_error(screen::Failure::input_past_end_of_file);
    std::string text;
    for (; !ends_value(in.peek()); in.take()) {
        if (text.size() < longest_value_text) text += static_cast<char>(in.peek());
    }
    skip_blanks(in);
    take_separator(in);
    return screen::store(screen::text_to_number(text));
}

}  // namespace

void load_settings() {
    File file = open_settings();
    Reader in(file.get());
    quay_height = read_value(in);
    quay_length = read_value(in);
    third_setting = read_value(in);
    ship_mass = read_value(in);
    slope_angle = read_value(in);
}

}  // namespace calculator
