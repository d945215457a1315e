// The data screen: four settings shown and edited within their limits, or all
// five reloaded from the settings file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator.h"
#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "textdisplay/number_format.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

struct DataItem {
    std::string_view key;
    std::string_view label;
    float y;
    float* setting;
    int row;
    double upper_limit;
};

// The heaviest ship the screen accepts, in kg. Heavier values become this
// limit, as the other items' values become theirs. With the quay height at
// most 50 m, the converted energy then stays at most 98100 kJ, which the
// motion page still shows in full in its five digits.
constexpr double mass_limit = 200000;

const std::array<DataItem, 4> data_items{{
    {"1", "1 - Hoogte kade    :", 80, &quay_height, 6, 50},
    {"2", "2 - Lengte kade    :", 112, &quay_length, 8, 15},
    {"3", "3 - Helling hoek   :", 144, &slope_angle, 10, 89},
    {"4", "4 - Massa schip    :", 176, &ship_mass, 12, mass_limit},
}};

constexpr float label_x = 40;
constexpr int value_column = 36;
constexpr int value_places = 8;
constexpr double smallest_value = 0.001;
constexpr std::string_view reload_key = "5";
constexpr std::string_view prompt = "Tik 1/2/3/4 om aan te passen of ESC voor menu.";

const std::vector<std::string_view> data_hints{
    "Toets 5 voor standaart instellingen",
    prompt,
};

void draw_labels() {
    screen::set_colour(5);
    textdisplay::draw_text("GEGEVENS", 260, 50);
    for (const DataItem& item : data_items) textdisplay::draw_text(item.label, label_x, item.y);
    textdisplay::draw_text("5 - Standaart gegevens terugzetten", label_x, 208);
}

void show_values() {
    for (const DataItem& item : data_items) {
        screen::locate(item.row, value_column - 1);
        screen::print_text(std::string(10, ' '), true);
    }
    screen::set_colour(14);
    for (const DataItem& item : data_items) {
        screen::locate(item.row, value_column);
        screen::print_text(textdisplay::format_number(*item.setting, value_places), true);
    }
    screen::set_colour(14);
    textdisplay::draw_centred(prompt, hint_row);
}

const DataItem* item_for(std::string_view key) {
    for (const DataItem& item : data_items)
        if (item.key == key) return &item;
    return nullptr;
}

// The typed value is kept within the item's limits before it is stored in
// single precision, so that no typed value, however small or large, can end
// the program (nor make a later page overflow): anything below 0.001 (0,
// negatives, text that is no number, a value too small for single precision)
// becomes 0.001, and anything above the limit (even beyond double) the limit.
void edit_item(const DataItem& item) {
    const double typed = screen::text_to_number_or_infinity(edit_field(item.row, value_column, value_places));
    double kept = typed;
    if (!(typed >= smallest_value)) kept = smallest_value;
    if (typed > item.upper_limit) kept = item.upper_limit;
    *item.setting = screen::store(kept);
}

// Waits until a key the screen acts on arrives; other keys only restart the wait.
std::string wait_for_choice() {
    for (;;) {
        std::string key = page_wait(data_hints);
        if (key == screen::escape_key || key == reload_key || item_for(key)) return key;
    }
}

}  // namespace

void data_screen() {
    draw_labels();
    for (;;) {
        show_values();
        std::string key = wait_for_choice();
        if (key == screen::escape_key) break;
        if (key == reload_key) {
            load_settings();
        } else {
            edit_item(*item_for(key));
        }
    }
    clear_page();
}

}  // namespace calculator
