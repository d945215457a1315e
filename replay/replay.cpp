/*
 * Turns the arguments into options and a key script, runs the chosen program on a headless
 * display, and then reports from what the run left behind. The script is read before the display
 * is built, because a recording can set the clock the display starts with. Paths of output files
 * are made absolute before the current folder changes to the one the program runs in, and the
 * tool's own folder is restored before the report. The screen's pixels and text are read after the
 * program has ended, from state shared with the screen code. Bad arguments travel as
 * std::invalid_argument up to run_replay, which turns them into a message and 2.
 */
#include "replay/replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "calculator/quovelin.h"
#include "headless/headless_display.h"
#include "screen/code_page.h"
#include "screen/screen_texts.h"
#include "screenshot/screenshot.h"
#include "simulator/darnepok.h"

namespace replay {

namespace {

struct Options {
    std::string program;
    std::string keys;
    std::string keys_file;
    // Tells an empty --keys from none at all, so that it still clashes with --keys-file.
    bool keys_given = false;
    std::string dir = ".";
    int clock = headless::HeadlessDisplay::noon_hundredths;
    bool clock_given = false;
    std::string png;
    std::string raw;
    std::string text;
};

constexpr const char* usage =
    "usage: lorpavin-replay PROGRAM [--keys SCRIPT | --keys-file FILE] [--dir DIR] "
    "[--clock HH:MM:SS.CC] [--png FILE] [--raw FILE] [--text FILE]";

// A recording is a few bytes a key: anything larger is not one.
constexpr std::uintmax_t largest_key_file = 8 * 1024 * 1024;

// Exactly HH:MM:SS.CC, two digits each, within the day.
std::optional<int> parse_clock(const std::string& text) {
    constexpr std::string_view form = "00:00:00.00";
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 0 in the form stands for any digit; the colons and the point must match as they are.
        if (form[i] == '0' ? !digit : text[i] != form[i]) return std::nullopt;
    }
    auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int h = field(0), m = field(3), s = field(6), c = field(9);
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    // Hundredths since midnight: 10:15:02.31 is 615 minutes, 36902 seconds and so 3690231. The
    // largest is 8639999, for 23:59:59.99.
    return ((h * 60 + m) * 60 + s) * 100 + c;
}

// Each option at most once; a file or folder name never empty.
Options parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw std::invalid_argument("no PROGRAM given");
    Options options;
    options.program = arguments[0];
    std::set<std::string> given;
    // The program's name is at 0, and options follow in pairs of flag and value. A value is taken
    // as it stands, even when it looks like a flag.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& flag = arguments[i];
        if (i + 1 >= arguments.size()) throw std::invalid_argument(flag + " needs a value");
        const std::string& value = arguments[i + 1];
        // The set also takes a flag that is not known; the chain below refuses it at its first
        // use.
        if (!given.insert(flag).second) throw std::invalid_argument(flag + " given twice");
        const bool names_a_file =
            flag == "--keys-file" || flag == "--png" || flag == "--raw" || flag == "--text";
        if (names_a_file && value.empty()) throw std::invalid_argument(flag + " needs a file name");
        if (flag == "--dir" && value.empty()) throw std::invalid_argument("--dir needs a folder name");
        if (flag == "--keys") {
            options.keys = value;
            options.keys_given = true;
        } else if (flag == "--keys-file") {
            options.keys_file = value;
        } else if (flag == "--dir") {
            options.dir = value;
        } else if (flag == "--clock") {
            auto clock = parse_clock(value);
            if (!clock)
                throw std::invalid_argument("bad --clock '" + value +
                                            "' (HH:MM:SS.CC expected, two digits each, from "
                                            "00:00:00.00 to 23:59:59.99)");
            options.clock = *clock;
            options.clock_given = true;
        } else if (flag == "--png") {
            options.png = value;
        } else if (flag == "--raw") {
            options.raw = value;
        } else if (flag == "--text") {
            options.text = value;
        } else {
            throw std::invalid_argument("unknown option " + flag);
        }
    }
    // Tested after the loop, so the order of the two does not matter. An empty file name was
    // refused above, so a filled keys_file means that the option was given.
    if (options.keys_given && !options.keys_file.empty())
        throw std::invalid_argument("--keys and --keys-file together (one script only)");
    return options;
}

std::string read_key_file(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw std::invalid_argument(path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + path);
    std::string text;
    char chunk[65536];
    // The last read usually comes up short and fails, yet leaves bytes that gcount reports; the
    // read after it brings none and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Tested chunk by chunk, so that an endless source is given up soon after the limit and
        // does not fill the memory.
        if (text.size() > largest_key_file)
            throw std::invalid_argument(path + " is too large for a key file");
    }
    if (in.bad()) throw std::invalid_argument("cannot read " + path);
    return text;
}

// The first comment that gives a --clock, as a recording's first line does:
// "# quovelin --clock 10:15:02.31". Its clock is the run's unless --clock was
// given; a program named there must be the one run. True when there is one.
bool use_recorded_clock(std::string_view text, const std::string& path, Options& options) {
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Steps over the line end. On a last line without one, start lands beyond the text and the
        // loop ends.
        start = end + 1;
        ++number;
        const std::size_t first_seen = line.find_first_not_of(" \t\r");
        if (first_seen == std::string_view::npos || line[first_seen] != '#') continue;
        std::istringstream words{std::string(line)};
        std::string hash, first, word;
        // The # has to stand alone as a word: "#quovelin --clock 10:15:02.31" is passed over as a
        // plain comment.
        if (!(words >> hash) || hash != "#" || !(words >> first)) continue;
        std::string name;
        // The program's name may be left out, as in "# --clock 10:15:02.31"; name then stays empty
        // and matches no program below.
        if (first != "--clock") {
            name = first;
            if (!(words >> word) || word != "--clock") continue;
        }
        std::string value;
        words >> value;
        const std::string where = path + ", line " + std::to_string(number) + ": ";
        auto clock = parse_clock(value);
        if (!clock) throw std::invalid_argument(where + "bad --clock " + value + " (HH:MM:SS.CC expected)");
        // Only a name the tool knows can clash with the program being run. A comment with another
        // word before --clock still sets the clock.
        if (find_program(name) && name != options.program)
            throw std::invalid_argument(where + "a recording of " + name + ", not of " + options.program);
        // A clock from the command line wins, but the recorded one has been checked by then, so a
        // bad one is refused either way.
        if (!options.clock_given) options.clock = *clock;
        return true;
    }
    return false;
}

// The recorder ends every line it writes: in a recording, a last line with
// no line end was cut short as it was written, and is left out with a
// warning. A script written by hand is read to its end.
headless::KeyScript script_of(Options& options, std::ostream& err) {
    // Without a key file the --keys text is the script, empty when none was given, and is not
    // searched for a clock.
    if (options.keys_file.empty()) return headless::KeyScript::parse(options.keys);
    const std::string text = read_key_file(options.keys_file);
    std::string_view read = text;
    // npos plus one wraps round to 0. For a text of "a", a line end and "b", whole is 2 of 3
    // bytes, so the "b" is what was cut short.
    const std::size_t whole = text.rfind('\n') + 1;  // 0 when there is no line end
    // Only the finished lines are searched here, so that a clock in the unfinished last line does
    // not make the text count as a recording.
    if (use_recorded_clock(read.substr(0, whole), options.keys_file, options)) {
        if (whole < text.size()) {
            const auto lines = std::count(text.begin(), text.end(), '\n');
            err << "lorpavin-replay: warning: " << options.keys_file << ", line " << lines + 1
                << ": no line end (a recording cut short): read up to line " << lines << "\n";
            read = read.substr(0, whole);
        }
    } else {
        // A clock found now can only be in the last line, which has no line end. It still sets the
        // start of the run, and the whole text is read.
        use_recorded_clock(read, options.keys_file, options);
    }
    try {
        return headless::KeyScript::parse_file(read);
    } catch (const std::invalid_argument& bad) {
        throw std::invalid_argument(options.keys_file + ", " + bad.what());
    }
}

bool write_text_file(const std::string& text, const std::string& path, std::string* error) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing writes out what is still buffered, so the test after it also sees a disk that filled
    // up at the end.
    file.close();
    if (!file) *error = "cannot write " + path;
    return static_cast<bool>(file);
}

// A snapshot to a .txt file is the screen's text; any other, its picture.
bool write_snapshot(const screen::Pixels& pixels, const std::string& path, std::string* error) {
    if (path.ends_with(".txt")) return write_text_file(screen::screen_text(), path, error);
    return screenshot::write_screen(pixels, path, error);
}

std::string absolute(const std::string& path) {
    // An empty path means that the option was not given, and has to stay empty for the tests in
    // run_replay.
    return path.empty() ? path : std::filesystem::absolute(path).string();
}

// Tokens left when the program ended are named on err; true when a snapshot
// was among them, so that a script that expected a picture cannot pass.
bool report_unused(const headless::KeyScript& script, std::size_t used, std::ostream& err) {
    // used is the index of the first token not taken: with 3 of 5 used, the tokens at 3 and 4 are
    // named.
    if (used >= script.size()) return false;
    bool snapshot_lost = false;
    err << "lorpavin-replay: the program ended before these tokens of the key script:";
    for (std::size_t i = used; i < script.size(); ++i) {
        err << " " << headless::script_token_text(script[i]);
        snapshot_lost = snapshot_lost || script.kind(i) == headless::ScriptToken::Kind::snap;
    }
    err << "\n";
    if (snapshot_lost) err << "lorpavin-replay: a snapshot of the key script was not written\n";
    return snapshot_lost;
}

}  // namespace

const screen::Program* find_program(const std::string& name) {
    // A program added here belongs in program_names too, which the message for an unknown program
    // lists.
    if (name == "darnepok") return &simulator::program();
    if (name == "quovelin") return &calculator::program();
    return nullptr;
}

std::vector<std::string> program_names() { return {"quovelin", "darnepok"}; }

int run_replay(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    headless::KeyScript script;
    try {
        options = parse(arguments);
        // May put the recorded clock into options, so it has to run before the display is made
        // from them.
        script = script_of(options, err);
    } catch (const std::invalid_argument& bad) {
        err << "lorpavin-replay: " << bad.what() << "\n" << usage << "\n";
        return 2;
    }
    const screen::Program* program = find_program(options.program);
    if (!program) {
        err << "lorpavin-replay: unknown program " << options.program << " (known:";
        for (const auto& name : program_names()) err << " " << name;
        err << ")\n";
        return 2;
    }
    std::error_code dir_error;
    // With an error code the test answers false and does not throw, so a folder that cannot be
    // examined is reported as missing.
    if (!std::filesystem::is_directory(options.dir, dir_error)) {
        err << "lorpavin-replay: no such folder " << options.dir << "\n";
        return 2;
    }
    const std::string png = absolute(options.png), raw = absolute(options.raw);
    // The "-" stands for out and must not become a file path.
    const std::string text = options.text == "-" ? options.text : absolute(options.text);
    const auto here = std::filesystem::current_path();

    // The script moves into the display here; from now on it is read back through
    // display.script().
    headless::HeadlessDisplay display(std::move(script), options.clock);
    // Snapshot files are named relative to where the tool was started.
    display.set_snapshot_writer(
        [&here](const screen::Pixels& pixels, const std::string& path, std::string* error) {
            // Joined to the starting folder because the program runs in --dir by then. An absolute
            // path replaces that folder in the join.
            return write_snapshot(pixels, (here / path).string(), error);
        });
    int status = 0;
    try {
        // Inside the try because changing folder throws when it fails, for example on a folder
        // that may not be entered.
        std::filesystem::current_path(options.dir);
        status = screen::run_program(*program, display);
    } catch (const std::exception& failure) {
        // The form with an error code does not throw, so the program's own failure is still the
        // one reported.
        std::filesystem::current_path(here, dir_error);
        err << "lorpavin-replay: " << failure.what() << "\n";
        return 2;
    }
    std::filesystem::current_path(here, dir_error);

    out << screen::cp437_to_utf8(display.text_output());
    // A report on the graphics screen is seen on the terminal only as the
    // program's standard error.
    if (screen::in_graphics_mode()) out << screen::cp437_to_utf8(display.error_output());
    out << "beeps: " << display.beeps() << "\n";
    out << "exit: " << (status == screen::still_running ? std::string("running") : std::to_string(status))
        << "\n";
    std::string error;
    // The first picture that cannot be written ends the run with 2, so a failed --png leaves --raw
    // unwritten. The text output and the exit line are already on out by then.
    for (const auto& [path, writer] :
         {std::pair{png, &screenshot::write_png}, std::pair{raw, &screenshot::write_raw}}) {
        if (!path.empty() && !writer(screen::pixels(), path, &error)) {
            err << "lorpavin-replay: " << error << "\n";
            return 2;
        }
    }
    if (text == "-") {
        out << screen::screen_text();
    } else if (!text.empty() && !write_text_file(screen::screen_text(), text, &error)) {
        err << "lorpavin-replay: " << error << "\n";
        return 2;
    }
    // The program's own exit code is only printed above; the tool's result is 2 only for a lost
    // snapshot here, whatever the program returned.
    return report_unused(display.script(), display.tokens_used(), err) ? 2 : 0;
}

}  // namespace replay
