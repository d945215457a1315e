// Writes the golden screens and text outputs anew, and the sharp scaler's
// golden picture: golden_update FOLDER (tools/update_golden.sh runs it on
// tests/golden). Only a file whose pixels or bytes change is rewritten, and
// each one that is, is named.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "golden_screens.h"
#include "screen_model.h"
#include "screenshot/screenshot.h"
#include "sharp_golden.h"

namespace {

namespace fs = std::filesystem;

bool same_screen(const fs::path& png, const screen::Pixels& pixels) {
    screen::Pixels kept{};
    return screenshot::read_png(png.string(), &kept, nullptr) && kept == pixels;
}

bool write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// 0 when the case's files hold its replay, now or after rewriting them.
int update(const golden::GoldenCase& c, const fs::path& folder, int* changed) {
    const golden::Replayed replayed = golden::replay_case(c);
    if (replayed.status != 0) {
        std::cerr << c.name << ": the replay failed (" << replayed.status << "): " << replayed.errors;
        return 1;
    }
    const fs::path png = folder / (c.name + ".png"), text = folder / (c.name + ".txt");
    if (!same_screen(png, replayed.pixels)) {
        std::string error;
        if (!screenshot::write_png(replayed.pixels, png.string(), &error)) {
            std::cerr << error << "\n";
            return 1;
        }
        std::cout << "written: " << png.string() << "\n";
        ++*changed;
    }
    const fs::path screen_text = folder / (c.name + ".screen.txt");
    for (const auto& [path, content] :
         {std::pair{text, &replayed.text}, std::pair{screen_text, &replayed.screen_text}}) {
        if (screen_model::read_file(path) == *content && fs::exists(path)) continue;
        if (!write_text(path, *content)) {
            std::cerr << "cannot write " << path.string() << "\n";
            return 1;
        }
        std::cout << "written: " << path.string() << "\n";
        ++*changed;
    }
    return 0;
}

// 0 when the sharp scaler's golden picture holds the golden motion screen as
// the window scales it now, or after rewriting it.
int update_sharp(const fs::path& folder, int* changed) {
    screen::Pixels pixels{};
    std::string error;
    if (!screenshot::read_png((folder / golden::sharp_source).string(), &pixels, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const screenshot::RgbPicture scaled =
        golden::scaled_picture(pixels, golden::sharp_width, golden::sharp_height);
    const fs::path png = folder / golden::sharp_golden;
    screenshot::RgbPicture kept;
    if (screenshot::read_rgb_png(png.string(), &kept, nullptr) && kept == scaled) return 0;
    if (!screenshot::write_rgb_png(scaled, png.string(), &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "written: " << png.string() << "\n";
    ++*changed;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::cerr << "usage: golden_update FOLDER (an existing folder, tests/golden)\n";
        return 2;
    }
    int failed = 0, changed = 0;
    const auto cases = golden::golden_cases();
    for (const auto& c : cases) failed += update(c, argv[1], &changed);
    // The scaled picture comes from the golden motion screen just written.
    failed += update_sharp(argv[1], &changed);
    std::cout << cases.size() << " cases, " << changed << " files written, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
