/*
 * Plays a key script into one program on a headless display and writes out what the run left
 * behind. Arguments become Options, then the script is parsed; a key file may still replace the
 * clock at that point, so both steps come before the display is built. The run happens inside the
 * --dir folder, while output paths are fixed beforehand against the starting folder. The screen
 * outputs read the state the run leaves in the screen services, so they follow it. The program's
 * own exit status is only printed; the tool returns 2 for a failure or a lost snapshot, otherwise
 * 0.
 */
#include "replay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "code_page.h"
#include "darnepok.h"
#include "headless_display.h"
#include "quovelin.h"
#include "screen_texts.h"
#include "screenshot.h"

namespace replay {

namespace {

// Empty strings for the key file and the three output files mean that the option was not given.
struct Options {
    std::string program;
    std::string keys;
    std::string keys_file;
    // Kept apart from keys so that an explicitly empty --keys still counts as a script.
    bool keys_given = false;
    std::string dir = ".";
    // Hundredths of a second since midnight, the unit parse_clock returns.
    int clock = screen::HeadlessDisplay::noon_hundredths;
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
    // A '0' in the form stands for a digit; every other character must match itself, so
    // "9:05:00.00" fails on its length and "09-05-00.00" on its separators.
    constexpr std::string_view form = "00:00:00.00";
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == '0' ? !digit : text[i] != form[i]) return std::nullopt;
    }
    // Takes the index of a field's tens digit; the loop above has already made sure that both
    // characters are digits.
    auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int h = field(0), m = field(3), s = field(6), c = field(9);
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    // For 10:15:02.31 this is 615 minutes, 36902 seconds, then 3690231. The largest result is
    // 8639999, well within an int.
    return ((h * 60 + m) * 60 + s) * 100 + c;
}

Options parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw std::invalid_argument("no PROGRAM given");
    Options options;
    options.program = arguments[0];
    // Options come in pairs of flag and value, so the step is two. An option given twice keeps its
    // last value.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& flag = arguments[i];
        // Checked before the flag is recognised, so an unknown flag at the very end is reported as
        // needing a value.
        if (i + 1 >= arguments.size()) throw std::invalid_argument(flag + " needs a value");
        const std::string& value = arguments[i + 1];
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
    if (options.keys_given && !options.keys_file.empty())
        throw std::invalid_argument("--keys and --keys-file together (one script only)");
    return options;
}

std::string read_key_file(const std::string& path) {
    std::error_code error;
    // A folder can be opened as a stream on some platforms, so it is ruled out first. With the
    // error code a missing path gives false instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, error)) throw std::invalid_argument(path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + path);
    std::string text;
    char chunk[65536];
    // The last chunk is usually short: read then fails but gcount is above zero, so it is still
    // appended. The next round reads nothing and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Tested per chunk, so an endless source is given up at most one chunk past the limit.
        if (text.size() > largest_key_file)
            throw std::invalid_argument(path + " is too large for a key file");
    }
    // Reaching the end also sets the fail state, so only bad() tells a real read error from a
    // normal finish.
    if (in.bad()) throw std::invalid_argument("cannot read " + path);
    return text;
}

// The first comment that gives a --clock, as a recording's first line does:
// "# quovelin --clock 10:15:02.31". Its clock is the run's unless --clock was
// given; a program named there must be the one run.
void use_recorded_clock(const std::string& text, const std::string& path, Options& options) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string hash, first, word;
        // The '#' must stand alone as a word: "#quovelin --clock ..." is passed over, as are key
        // lines and empty comments.
        if (!(words >> hash) || hash != "#" || !(words >> first)) continue;
        std::string name;
        if (first != "--clock") {
            name = first;
            if (!(words >> word) || word != "--clock") continue;
        }
        std::string value;
        // With nothing after --clock, value stays empty and is refused below as a bad clock.
        words >> value;
        const std::string where = path + ", line " + std::to_string(number) + ": ";
        auto clock = parse_clock(value);
        if (!clock) throw std::invalid_argument(where + "bad --clock " + value + " (HH:MM:SS.CC expected)");
        // Only a known program's name is compared. Any other word before --clock, or none, is
        // accepted and its clock used.
        if (find_program(name) && name != options.program)
            throw std::invalid_argument(where + "a recording of " + name + ", not of " + options.program);
        // A bad clock or another program's recording is refused even when --clock was given; just
        // the value gives way to the command line.
        if (!options.clock_given) options.clock = *clock;
        return;
    }
}

// May change options.clock, so the caller must read the clock after this call. With neither key
// option, the empty string is parsed as the script.
std::vector<screen::ScriptToken> script_of(Options& options) {
    if (options.keys_file.empty()) return screen::parse_key_script(options.keys);
    const std::string text = read_key_file(options.keys_file);
    use_recorded_clock(text, options.keys_file, options);
    try {
        return screen::parse_key_file(text);
    } catch (const std::invalid_argument& bad) {
        throw std::invalid_argument(options.keys_file + ", " + bad.what());
    }
}

bool write_text_file(const std::string& text, const std::string& path, std::string* error) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the test so that a failure while flushing the last bytes also counts.
    file.close();
    if (!file) *error = "cannot write " + path;
    return static_cast<bool>(file);
}

// A snapshot to a .txt file is the screen's text; any other, its picture.
bool write_snapshot(const screen::Pixels& pixels, const std::string& path, std::string* error) {
    if (path.ends_with(".txt")) return write_text_file(screen::screen_text(), path, error);
    return screen::write_screen(pixels, path, error);
}

// An empty path stays empty because it means no file was asked for. The result depends on the
// current folder, so call this before the run changes it.
std::string absolute(const std::string& path) {
    return path.empty() ? path : std::filesystem::absolute(path).string();
}

// Tokens left when the program ended are named on err; true when a snapshot
// was among them, so that a script that expected a picture cannot pass.
bool report_unused(const std::vector<screen::ScriptToken>& script, std::size_t used, std::ostream& err) {
    // used is the number of tokens consumed, and so also the index of the first one left.
    if (used >= script.size()) return false;
    bool snapshot_lost = false;
    err << "lorpavin-replay: the program ended before these tokens of the key script:";
    for (std::size_t i = used; i < script.size(); ++i) {
        err << " " << screen::script_token_text(script[i]);
        snapshot_lost = snapshot_lost || script[i].kind == screen::ScriptToken::Kind::snap;
    }
    err << "\n";
    if (snapshot_lost) err << "lorpavin-replay: a snapshot of the key script was not written\n";
    return snapshot_lost;
}

}  // namespace

// Null for an unknown name. The result points to the program's own object, not to a copy the
// caller must free.
const screen::Program* find_program(const std::string& name) {
    if (name == "darnepok") return &darnepok::program();
    if (name == "quovelin") return &quovelin::program();
    return nullptr;
}

// Listed in the error for an unknown program; keep it in step with the names find_program accepts.
std::vector<std::string> program_names() { return {"quovelin", "darnepok"}; }

int run_replay(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    std::vector<screen::ScriptToken> script;
    try {
        options = parse(arguments);
        script = script_of(options);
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
    if (!std::filesystem::is_directory(options.dir, dir_error)) {
        err << "lorpavin-replay: no such folder " << options.dir << "\n";
        return 2;
    }
    // The display takes over the script, and snapshot paths are made absolute below; this copy
    // lets report_unused name the tokens as they were written.
    const std::vector<screen::ScriptToken> written_script = script;
    // Snapshot and output files are named relative to where the tool was started.
    for (auto& token : script) {
        if (token.kind == screen::ScriptToken::Kind::snap) token.file = absolute(token.file);
    }
    const std::string png = absolute(options.png), raw = absolute(options.raw);
    // "-" means standard output and must not be turned into a path.
    const std::string text = options.text == "-" ? options.text : absolute(options.text);
    const auto here = std::filesystem::current_path();

    screen::HeadlessDisplay display(std::move(script), options.clock);
    display.set_snapshot_writer(write_snapshot);
    int status = 0;
    try {
        // Inside the try block, so a folder that cannot be entered is reported like a failed run.
        std::filesystem::current_path(options.dir);
        status = screen::run_program(*program, display);
    } catch (const std::exception& failure) {
        // The error-code form keeps a failed return to the starting folder from throwing out of
        // the handler.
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
    // The first failed write ends the tool with 2, so a failed PNG leaves the raw and text files
    // unwritten.
    for (const auto& [path, writer] :
         {std::pair{png, &screen::write_png}, std::pair{raw, &screen::write_raw}}) {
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
    // Unused keys are only reported; an unused snapshot turns the result into 2.
    return report_unused(written_script, display.tokens_used(), err) ? 2 : 0;
}

}  // namespace replay
