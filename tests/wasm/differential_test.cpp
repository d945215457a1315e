// Other builds against the native x87 one: the WebAssembly build, where long
// double is binary128, a native build with a 64-bit long double and no
// 128-bit integer type, or an arm64 build. The number model runs on the
// software x87 format in each; the builds must still give the same bytes.
// The replay tool of each runs the same settings files and key scripts (the
// standard settings, the known examples and random files over the settings'
// whole ranges, written in many ways) through the motion page, the forces
// page and the data screen; the native tool runs each case once for all the
// builds. Single precision hides almost every difference of the extended
// format, so the number probe of each also compares the extended arithmetic
// itself bit for bit, besides reading and showing numbers. Seeded and
// deterministic: LORPAVIN_DIFFERENTIAL_SEED chooses another seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "screen_model.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t default_seed = 20261224;
constexpr int random_settings_files = 320;
constexpr int shards = 8;

std::uint32_t seed() {
    const char* chosen = std::getenv("LORPAVIN_DIFFERENTIAL_SEED");
    return chosen ? static_cast<std::uint32_t>(std::stoul(chosen)) : default_seed;
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a run gave: its status, what it wrote on standard output and error,
// and every file it left in the folder it ran in.
struct Outcome {
    int status = -1;
    std::string output;
    std::map<std::string, std::string> files;
};

std::map<std::string, std::string> files_in(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "input.txt") files[name] = screen_model::read_file(entry.path());
    }
    return files;
}

Outcome run(const std::string& command, const fs::path& folder, const std::string& input = "") {
    fs::create_directories(folder);
    std::string line = "cd " + shell_quoted(folder.string()) + " && " + command + " 2>&1";
    if (!input.empty()) {
        std::ofstream(folder / "input.txt", std::ios::binary) << input;
        line += " < input.txt";
    }
    Outcome outcome;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.files = files_in(folder);
    return outcome;
}

std::string quoted_words(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += " " + shell_quoted(word);
    return line;
}

// A build compared with the native one: its name in messages, its replay
// tool and its number probe, each a program, or a script (NAME.js) that Node
// runs.
struct OtherBuild {
    const char* name;
    const char* replay;
    const char* probe;
};

const OtherBuild other_builds[] = {LORPAVIN_OTHER_BUILDS};

#ifdef LORPAVIN_NODE
bool under_node(const std::string& tool) { return tool.ends_with(".js"); }

// The loader of emscripten 3.1.6 takes Node's own fetch for a browser's.
const std::string node = shell_quoted(LORPAVIN_NODE) + " --no-experimental-fetch ";
#endif

std::string command(const std::string& tool, const std::vector<std::string>& arguments = {}) {
    std::string line = shell_quoted(tool) + quoted_words(arguments);
#ifdef LORPAVIN_NODE
    if (under_node(tool)) line = node + line;
#endif
    return line;
}

// A run of a tool: its arguments and the folder it runs in.
struct ToolRun {
    std::vector<std::string> arguments;
    fs::path folder;
};

#ifdef LORPAVIN_NODE
std::string json_string(const std::string& text) {
    std::string json = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// The runs of a script by one Node process (run_cases.js): each a new
// instance of the module compiled once. Each run's output and status are
// left beside its folder, FOLDER.output and FOLDER.status, for outcome_left;
// the list of runs and the runner's own output in the folder SCRATCH.
void run_in_one_process(const std::string& tool, const std::vector<ToolRun>& runs, const fs::path& scratch) {
    std::string list = "[";
    for (const ToolRun& r : runs) {
        list += list.size() > 1 ? ",\n" : "\n";
        list += "{\"folder\": " + json_string(r.folder.string()) +
                ", \"output\": " + json_string(r.folder.string() + ".output") +
                ", \"status\": " + json_string(r.folder.string() + ".status") + ", \"arguments\": [";
        for (std::size_t i = 0; i < r.arguments.size(); ++i)
            list += (i ? ", " : "") + json_string(r.arguments[i]);
        list += "]}";
    }
    fs::create_directories(scratch);
    std::ofstream(scratch / "cases.json", std::ios::binary) << list << "\n]\n";
    const Outcome runner = run(node + shell_quoted(LORPAVIN_NODE_RUNNER) + " " + shell_quoted(tool) + " " +
                                   shell_quoted((scratch / "cases.json").string()),
                               scratch / "runner");
    EXPECT_EQ(runner.status, 0) << "run_cases.js:\n" << runner.output;
}

Outcome outcome_left(const ToolRun& r) {
    Outcome outcome;
    const std::string status = screen_model::read_file(r.folder.string() + ".status");
    if (!status.empty() && status[0] >= '0' && status[0] <= '9') outcome.status = std::stoi(status);
    outcome.output = screen_model::read_file(r.folder.string() + ".output");
    outcome.files = files_in(r.folder);
    return outcome;
}
#endif

// A script's runs, made in one Node process before they are compared: true.
// A program runs case by case as each is compared.
bool ran_ahead([[maybe_unused]] const std::string& tool, [[maybe_unused]] const std::vector<ToolRun>& runs,
               [[maybe_unused]] const fs::path& scratch) {
#ifdef LORPAVIN_NODE
    if (under_node(tool)) {
        for (const ToolRun& r : runs) fs::create_directories(r.folder);
        run_in_one_process(tool, runs, scratch);
        return true;
    }
#endif
    return false;
}

// The outcome of a build's run, made now unless it ran ahead.
Outcome outcome_of(const std::string& tool, const ToolRun& r, bool ahead) {
#ifdef LORPAVIN_NODE
    if (ahead) return outcome_left(r);
#endif
    (void)ahead;
    return run(command(tool, r.arguments), r.folder);
}

// "" when the two agree, otherwise what differs first.
std::string first_difference(const Outcome& a, const Outcome& b, const std::string& other) {
    if (a.status != b.status) {
        return "status " + std::to_string(a.status) + " native, " + std::to_string(b.status) + " " + other;
    }
    if (a.output != b.output) return "output:\n--- native\n" + a.output + "--- " + other + "\n" + b.output;
    for (const auto& [name, content] : a.files) {
        auto theirs = b.files.find(name);
        if (theirs == b.files.end())
            return name + " written by the native tool only, not the " + other + " one";
        if (theirs->second == content) continue;
        std::size_t at = 0;
        while (at < content.size() && at < theirs->second.size() && content[at] == theirs->second[at]) ++at;
        return name + " differs first at byte " + std::to_string(at) + " (x " + std::to_string(at % 640) +
               ", y " + std::to_string(at / 640) + ") in the " + other + " build";
    }
    if (a.files.size() != b.files.size()) return "the " + other + " tool wrote more files";
    return "";
}

// ---------------------------------------------------------------------------
// Settings files and key scripts.

struct Case {
    std::string name;
    std::string program = "quovelin";
    std::string settings;  // none for the simulator, or to leave the file out
    bool settings_file = true;
    std::string keys;
};

std::string printed(const char* format, double value, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

class Writer {
public:
    explicit Writer(std::uint32_t seed) : random_(seed) {}

    std::uint64_t raw() { return random_(); }
    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    double log_uniform(double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); }

    // A value of setting i (height, length, third setting, mass, angle) over
    // its whole range, with a few of the ends themselves.
    double setting(int i) {
        static const double tops[] = {50, 15, 1000, 1e6, 89};
        const double top = tops[i];
        switch (pick(10)) {
            case 0:
                return pick(2) ? top : 0.001;
            case 1:
            case 2:
                return log_uniform(0.001, top);
            default:
                return i == 3 ? log_uniform(1, top) : uniform(0.001, top);
        }
    }

    // v written in one of the ways a settings file or a typist may write it.
    std::string text(double v) {
        switch (pick(12)) {
            case 0:
                return v >= 1 ? printed("%.*f", v, 0) : printed("%.*f", v, 3);
            case 1:
                return printed("%.*f", v, 1 + pick(9));
            case 2:
                return exponent_form(v);
            case 3:
                return printed("%.*g", v, 17 + pick(24));
            case 4:
                return v > 1e-37 && v < 1e38 ? near_float_halfway(v) : printed("%.*g", v, 17);
            case 5:
                return decorated(printed("%.*g", v, 1 + pick(9)));
            case 6:
                return v >= 1 && v < 1e18 ? whole_in_base(static_cast<std::uint64_t>(v))
                                          : printed("%.*g", v, 6);
            default:
                return printed("%.*g", v, 1 + pick(8));
        }
    }

    std::string exponent_form(double v) {
        std::string t = printed("%.*e", v, pick(10));
        const std::size_t e = t.find('e');
        t[e] = "eEdD"[pick(4)];
        if (pick(3) == 0 && t[e + 1] == '+') t.erase(e + 1, 1);
        return t;
    }

    // A decimal at or a hair beside the halfway point between two floats, so
    // that a reading one unit off in double precision stores another float.
    std::string near_float_halfway(double v) {
        const auto f = static_cast<float>(v);
        const double halfway = (static_cast<double>(f) + std::nextafter(f, INFINITY)) / 2;
        double d = halfway;
        for (int steps = pick(5) - 2; steps != 0; steps += steps > 0 ? -1 : 1) {
            d = std::nextafter(d, steps > 0 ? INFINITY : -INFINITY);
        }
        std::string t = printed("%.*e", d, 60);
        if (pick(2)) t.insert(t.find('e'), "000000000000000001");
        return t;
    }

    std::string decorated(std::string t) {
        switch (pick(5)) {
            case 0:
                return "   " + t;
            case 1:
                return "+" + t;
            case 2:
                return "000" + t;
            case 3:
                return t + "m";
            default:
                return t.size() > 1 ? t.insert(1, "\t") : t;
        }
    }

    std::string whole_in_base(std::uint64_t n) {
        char text[64];
        if (pick(2)) {
            std::snprintf(text, sizeof text, pick(2) ? "&H%llX" : "&h%llx",
                          static_cast<unsigned long long>(n));
        } else {
            std::snprintf(text, sizeof text, "&O%llo", static_cast<unsigned long long>(n));
        }
        return text;
    }

    std::string settings_file() {
        std::vector<std::string> values;
        for (int i = 0; i < 5; ++i) values.push_back(text(setting(i)));
        const int layout = pick(20);
        std::string file;
        for (std::size_t i = 0; i < values.size(); ++i) {
            file += values[i];
            if (layout == 0) {
                file += i + 1 < values.size() ? "," : "\r\n";
            } else {
                file += layout == 1 ? "\n" : "\r\n";
            }
        }
        return file;
    }

    // The three pages, and on the data screen maybe typed values, a reload
    // and the hint rotation; after any change the pages once more.
    std::string calculator_keys() {
        std::string keys = "1 snap:motion.raw Esc 2 snap:forces.raw Esc 3 snap:data.raw";
        const int edits = pick(3);
        for (int e = 0; e < edits; ++e) {
            keys += " " + std::to_string(1 + pick(4)) + " \"" + typed() + "\" Enter snap:edit" +
                    std::to_string(e) + ".raw";
        }
        if (pick(4) == 0) keys += " wait:5 snap:hint.raw";
        if (edits > 0) keys += " Esc 1 snap:motion2.raw Esc 2 snap:forces2.raw Esc 3";
        return keys + " Esc 5";
    }

    // What fits in the eight places of an entry field.
    std::string typed() {
        for (;;) {
            std::string t =
                pick(4) == 0 ? std::string(1, "-.0123456789"[pick(12)]) + printed("%.*g", setting(pick(5)), 3)
                             : text(setting(pick(5)));
            if (t.size() <= 8 && t.find_first_of(" \t\"") == std::string::npos) return t;
        }
    }

private:
    std::mt19937_64 random_;
};

std::string standard_settings() {
    return screen_model::read_file(fs::path(LORPAVIN_DATA_DIR) / "quovelin.dat");
}

std::string settings_of(double h, double l, double x3, double m, double a) {
    std::string file;
    for (double v : {h, l, x3, m, a}) file += printed("%.*g", v, 9) + "\r\n";
    return file;
}

const std::string all_pages = "1 snap:motion.raw Esc 2 snap:forces.raw Esc 3 snap:data.raw Esc 5";

// The standard settings and the known examples of the programs' pages and files.
std::vector<Case> example_cases() {
    std::vector<Case> cases = {
        {"standard settings", "quovelin", standard_settings(), true, all_pages},
        {"forces of 1000 kg at 30 degrees", "quovelin", settings_of(5, 10, 5.837, 1000, 30), true, all_pages},
        {"89 degrees, 1 kg", "quovelin", settings_of(5, 10, 5.837, 1, 89), true, all_pages},
        {"89 degrees, a million kg", "quovelin", settings_of(5, 10, 5.837, 1e6, 89), true, all_pages},
        {"no slope-phase pass", "quovelin", settings_of(50, 0.001, 5.837, 10000, 89), true, all_pages},
        {"another third setting", "quovelin", settings_of(5, 10, 20, 10000, 10), true, all_pages},
        {"one line with commas", "quovelin", "5,10,5.837,10000,10\r\n", true, all_pages},
        {"leading blanks", "quovelin", "  5\r\n   10\r\n 5.837\r\n  10000\r\n    10\r\n", true, all_pages},
        {"an empty line after the second value", "quovelin", "5\r\n10\r\n\r\n5.837\r\n10000\r\n10\r\n", true,
         all_pages},
        {"a sixth line", "quovelin", standard_settings() + "123\r\n", true, all_pages},
        {"a slope angle of 90", "quovelin", settings_of(5, 10, 5.837, 10000, 90), true, all_pages},
        {"height 0", "quovelin", settings_of(0, 10, 5.837, 10000, 10), true, all_pages},
        {"length 0", "quovelin", settings_of(5, 0, 5.837, 10000, 10), true, all_pages},
        {"third setting 0", "quovelin", settings_of(5, 10, 0, 10000, 10), true, all_pages},
        {"mass 0", "quovelin", settings_of(5, 10, 5.837, 0, 10), true, all_pages},
        {"angle 0", "quovelin", settings_of(5, 10, 5.837, 10000, 0), true, all_pages},
        {"negative height", "quovelin", settings_of(-5, 10, 5.837, 10000, 10), true, all_pages},
        {"negative length", "quovelin", settings_of(5, -10, 5.837, 10000, 10), true, all_pages},
        {"negative angle", "quovelin", settings_of(5, 10, 5.837, 10000, -10), true, all_pages},
        {"no settings file", "quovelin", "", false, all_pages},
        {"text forms of numbers", "quovelin", " 12.5\r\n2e3\r\nabc\r\n&H1F\r\n1.5e-08\r\n", true, all_pages},
        {"long hexadecimal numbers", "quovelin",
         "&H1000000000000080001\r\n&H100000100000008000001\r\n5\r\n10\r\n10\r\n", true, all_pages},
        {"typed values beyond the limits", "quovelin", standard_settings(), true,
         "3 1 \"60\" Enter 2 \"15.5\" Enter 3 \"90\" Enter 4 \"-3\" Enter snap:limits.raw Esc 1 "
         "snap:motion.raw Esc 2 "
         "snap:forces.raw Esc 3 1 Esc snap:escape.raw 5 snap:reloaded.raw Esc 5"},
        {"tiny and huge typed values", "quovelin", standard_settings(), true,
         "3 3 \"1e-45\" Enter 4 \"0.0005\" Enter 1 \"1e99\" Enter 2 \"1e400\" Enter snap:typed.raw Esc 1 "
         "snap:motion.raw Esc 2 snap:forces.raw Esc 5"},
        {"the hint rotation", "quovelin", standard_settings(), true,
         "1 wait:5 snap:motion.raw Esc 2 wait:9 snap:forces.raw Esc 3 wait:5 snap:data.raw Esc 5"},
        {"the simulator's steps", "darnepok", "", false, ""},
    };
    std::string story = "snap:step0.raw";
    for (int step = 1; step <= 11; ++step) story += " Right snap:step" + std::to_string(step) + ".raw";
    for (int step = 10; step >= 0; --step) story += " Left snap:back" + std::to_string(step) + ".raw";
    cases.back().keys = story + " Esc";
    // Numbers shown in every notation, as the settings of the data screen and the pages.
    const double shown[] = {0.5,         12.3456,  1234567, 0.00001,  0.0000001, 0.00000015, 2.0 / 3,
                            1234567.5,   12345678, 200000,  3.333333, 0.0123456, 4.905,      100,
                            0.000000015, 19620,    196200,  0.05,     23.45678,  10000000,   0.6666667};
    for (std::size_t i = 0; i + 5 <= std::size(shown); i += 5) {
        cases.push_back({"shown numbers " + std::to_string(i / 5 + 1), "quovelin",
                         settings_of(shown[i], shown[i + 1], shown[i + 2], shown[i + 3], shown[i + 4]), true,
                         all_pages});
    }
    return cases;
}

std::vector<Case> all_cases() {
    std::vector<Case> cases = example_cases();
    Writer writer(seed());
    for (int i = 0; i < random_settings_files; ++i) {
        Case c;
        c.name = "random settings file " + std::to_string(i + 1);
        c.settings = writer.settings_file();
        c.keys = writer.calculator_keys();
        cases.push_back(c);
    }
    return cases;
}

std::string shown_settings(const std::string& file) {
    std::string shown;
    for (char c : file)
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown;
}

class ReplayDifferential : public ::testing::TestWithParam<int> {};

TEST_P(ReplayDifferential, SameScreensAsNative) {
    const std::vector<Case> cases = all_cases();
    testing_support::TempDir scratch;
    std::vector<std::size_t> shard;
    std::vector<std::vector<std::string>> arguments;
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < cases.size(); i += shards) {
        const Case& c = cases[i];
        const fs::path data = scratch.path() / std::to_string(i) / "data";
        fs::create_directories(data);
        for (const char* font : {"courier.pfn", "test.pfn"})
            fs::copy_file(fs::path(LORPAVIN_DATA_DIR) / font, data / font);
        if (c.settings_file && c.program == "quovelin")
            std::ofstream(data / "quovelin.dat", std::ios::binary) << c.settings;
        shard.push_back(i);
        // The last screen too, even when the program stopped before its first.
        arguments.push_back({c.program, "--dir", data.string(), "--keys", c.keys, "--raw", "last.raw"});
    }
    // Each build's runs in a folder of its own.
    std::vector<std::vector<ToolRun>> runs(std::size(other_builds));
    std::vector<bool> ahead;
    for (std::size_t b = 0; b < runs.size(); ++b) {
        for (std::size_t k = 0; k < shard.size(); ++k)
            runs[b].push_back(
                {arguments[k], scratch.path() / std::to_string(shard[k]) / other_builds[b].name});
        ahead.push_back(ran_ahead(other_builds[b].replay, runs[b], scratch.path() / other_builds[b].name));
    }
    int compared = 0, screens = 0;
    for (std::size_t k = 0; k < shard.size(); ++k) {
        const std::size_t i = shard[k];
        const Case& c = cases[i];
        const fs::path folder = scratch.path() / std::to_string(i);
        const Outcome a = run(command(LORPAVIN_NATIVE_REPLAY, arguments[k]), folder / "native");
        ASSERT_GE(a.files.size(), 1u) << c.name << ": the native tool wrote no screen\n" << a.output;
        for (std::size_t b = 0; b < runs.size(); ++b) {
            const Outcome other = outcome_of(other_builds[b].replay, runs[b][k], ahead[b]);
            const std::string difference = first_difference(a, other, other_builds[b].name);
            ASSERT_EQ(difference, "")
                << "seed " << seed() << ", case " << i << " (" << c.name << ")\nsettings: \""
                << shown_settings(c.settings) << "\"\nkeys: " << c.keys;
        }
        fs::remove_all(folder);
        ++compared;
        screens += static_cast<int>(a.files.size());
    }
    for (const OtherBuild& build : other_builds)
        std::printf("%s, seed %u: %d cases, %d screens the same\n", build.name, seed(), compared, screens);
}

INSTANTIATE_TEST_SUITE_P(Shards, ReplayDifferential, ::testing::Range(0, shards));

#ifdef LORPAVIN_INSTANCE_PROBE
// The runs of one Node process give what each gives in a process of its own:
// each a new instance of the module (the probe counts its runs), in its own
// folder, with its own output and exit status, after a trap too.
TEST(RunCases, EachRunIsANewInstanceInItsOwnFolder) {
    const std::vector<std::string> endings = {"0", "7", "trap", "exit 3", "0"};
    testing_support::TempDir scratch;
    std::vector<ToolRun> runs;
    for (std::size_t i = 0; i < endings.size(); ++i) {
        runs.push_back({{endings[i]}, scratch.path() / "one process" / ("case " + std::to_string(i))});
        fs::create_directories(runs.back().folder);
    }
    run_in_one_process(LORPAVIN_INSTANCE_PROBE, runs, scratch.path() / "runner");
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const std::string& ending = endings[i];
        const Outcome outcome = outcome_left(runs[i]);
        const std::string shown = "run 1\nargument " + ending + "\nfolder case " + std::to_string(i) + "\n";
        const std::map<std::string, std::string> left = {{"left.txt", ending + "\n"}};
        EXPECT_EQ(outcome.files, left) << ending;
        if (ending == "trap") {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.output.substr(0, shown.size()), shown);
            EXPECT_NE(outcome.output.find("\nexiting due to exception: RuntimeError: unreachable"),
                      std::string::npos)
                << outcome.output;
            continue;
        }
        const Outcome alone = run(command(LORPAVIN_INSTANCE_PROBE, {ending}),
                                  scratch.path() / "alone" / ("case " + std::to_string(i)));
        EXPECT_EQ(outcome.output, shown);
        EXPECT_EQ(outcome.status, ending == "exit 3" ? 3 : std::stoi(ending));
        EXPECT_EQ(first_difference(alone, outcome, "run_cases.js"), "") << ending;
    }
}
#endif

// Texts for text_to_number and floats for the number display, over all their
// forms: decimals of every magnitude with up to 60 digits, halfway points
// between doubles and a hair beside them, and long hexadecimal and octal
// numbers, which are below overflow; random float bit patterns.
std::string probe_input() {
    Writer writer(seed() + 1);
    std::string input;
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::ldexp(writer.uniform(1, 2), writer.pick(2000) - 1050);
        std::string text;
        switch (writer.pick(6)) {
            case 0:
                text = writer.text(magnitude);
                break;
            case 1:
                text = printed("%.*e", magnitude, writer.pick(60));
                break;
            case 2: {
                // Halfway between this double and the next, exactly, and just above.
                const long double halfway =
                    (static_cast<long double>(magnitude) + std::nextafter(magnitude, INFINITY)) / 2;
                char exact[1200];
                std::snprintf(exact, sizeof exact, "%.800Le", halfway);
                text = exact;
                if (writer.pick(2)) text.insert(text.find('e'), "1");
                break;
            }
            case 3: {
                std::string digits = writer.pick(2) ? "&H" : "&O";
                const int count = 1 + writer.pick(digits[1] == 'H' ? 250 : 330);
                for (int d = 0; d < count; ++d) {
                    int digit = writer.pick(8) == 0   ? (digits[1] == 'H' ? 15 : 7)
                                : writer.pick(3) == 0 ? 0
                                                      : writer.pick(digits[1] == 'H' ? 16 : 8);
                    digits += "0123456789ABCDEF"[digit];
                }
                text = digits;
                break;
            }
            case 4:
                text =
                    printed("%.*g", std::ldexp(1.0, writer.pick(2000) - 1000) * writer.uniform(0.1, 1), 17);
                break;
            default:
                text = printed("%.*f", magnitude < 1e10 ? magnitude : 1.5, writer.pick(40));
                break;
        }
        input += "t " + text + "\n";
    }
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(writer.pick(1 << 30)) << 2 |
                             static_cast<std::uint32_t>(writer.pick(4));
        if (((bits >> 23) & 0xFF) == 0xFF) continue;  // not finite
        char line[32];
        std::snprintf(line, sizeof line, "f %08x\n", bits);
        input += line;
    }
    return input;
}

// A ten-byte operand as the number probe reads it: SSSS:MMMMMMMMMMMMMMMM.
std::string operand_text(std::uint16_t sign_exponent, std::uint64_t significand) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", sign_exponent,
                  static_cast<unsigned long long>(significand));
    return text;
}

// Ten bytes of the x87 format over all its exponents, denormals and the ends
// of the float and double ranges, with runs of ones and zeros.
std::string x87_operand(Writer& writer) {
    std::uint64_t significand = writer.raw();
    if (writer.pick(3) == 0) significand = ~0ULL << writer.pick(64);
    if (writer.pick(5) == 0) significand = (1ULL << 63) | (1ULL << writer.pick(63));
    static const int centres[] = {16383,        16383,        16383, 16383 - 126, 16383 + 128,
                                  16383 - 1022, 16383 + 1024, 60,    0x7ffe - 60};
    int exponent = centres[writer.pick(static_cast<int>(std::size(centres)))] - 60 + writer.pick(120);
    if (writer.pick(20) == 0) exponent = writer.pick(2) ? 0 : 0x7fff;
    if (exponent == 0) {
        significand &= ~(1ULL << 63);
    } else {
        significand |= 1ULL << 63;
    }
    if (exponent == 0x7fff && writer.pick(2)) significand = 1ULL << 63;  // infinity
    return operand_text(static_cast<std::uint16_t>((writer.pick(2) ? 0x8000 : 0) | exponent), significand);
}

// An angle of up to about 2 radians, as the programs give sin and cos.
std::string angle_operand(Writer& writer) {
    const long double angle = static_cast<long double>(writer.uniform(0, 2)) * (1 + writer.uniform(0, 1e-9));
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &angle, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&angle) + 8, 2);
    return operand_text(sign_exponent, significand);
}

std::string extended_probe_input() {
    Writer writer(seed() + 2);
    static const char* const operations[] = {"+",    "-",     "*",     "/",     "<",     "=",
                                             "sqrt", "trunc", "round", "float", "double"};
    std::string input;
    for (int i = 0; i < 60000; ++i) {
        const std::string a = x87_operand(writer);
        const std::string op = operations[writer.pick(static_cast<int>(std::size(operations)))];
        input += "e " + op + " " + a + " " + x87_operand(writer) + "\n";
    }
    for (int i = 0; i < 20000; ++i) {
        static const char* const functions[] = {"sin", "cos", "atan"};
        const char* op = functions[writer.pick(3)];
        const std::string a = std::string(op) == "atan" ? x87_operand(writer) : angle_operand(writer);
        input += std::string("e ") + op + " " + a + " " + a + "\n";
    }
    return input;
}

TEST(NumberProbe, SameArithmeticReadingAndDisplayAsNative) {
    const std::string input = probe_input() + extended_probe_input();
    testing_support::TempDir scratch;
    const Outcome a = run(command(LORPAVIN_NATIVE_PROBE), scratch.path() / "native", input);
    ASSERT_EQ(a.status, 0) << a.output.substr(0, 2000);
    for (const OtherBuild& build : other_builds) {
        const Outcome b = run(command(build.probe), scratch.path() / build.name, input);
        ASSERT_EQ(b.status, 0) << build.name << ":\n" << b.output.substr(0, 2000);
        std::istringstream lines(input), native_lines(a.output), other_lines(b.output);
        std::string line, x, y;
        int count = 0;
        while (std::getline(lines, line)) {
            std::getline(native_lines, x);
            std::getline(other_lines, y);
            ASSERT_EQ(x, y) << build.name << ", seed " << seed() << ", input line " << count + 1 << ": "
                            << line;
            ++count;
        }
        std::printf("%s, seed %u: %d numbers the same\n", build.name, seed(), count);
    }
}

}  // namespace
