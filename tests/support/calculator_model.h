// Expected screens of the calculator: its frame, menu and hint row, with its
// labels in courier.pfn; and a scratch folder holding the program's files.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "calculator/quovelin.h"
#include "screen_model.h"
#include "test_support.h"

namespace calculator_model {

using screen_model::Picture;

inline constexpr std::string_view title = " BEREKENING LORPAVIN ";
inline constexpr std::string_view makers_notice =
    "quovelin - berekening van de dwarsscheepse tewaterlating - LORPAVIN team";
inline constexpr std::string_view closing_notice =
    "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team";

// The shipped standard values: height 5, length 10, third setting 5.837,
// mass 10000, angle 10.
inline constexpr std::string_view standard_settings = "5\r\n10\r\n5.837\r\n10000\r\n10\r\n";

// The bytes of the calculator's font file.
inline const std::string& font_bytes() {
    static const std::string bytes = screen_model::read_file(testing_support::data_dir() / "courier.pfn");
    return bytes;
}

// The hint row blanked, then a text centred on it.
inline void hint(Picture& p, std::string_view text, int colour = 14) {
    p.centred(std::string(50, ' '), 28, 0);
    p.centred(text, 28, colour);
}

// The frame that start-up draws and that stays for the whole run.
inline Picture start_screen() { return screen_model::frame_picture(title, makers_notice, font_bytes()); }

inline void draw_menu(Picture& p) {
    p.text("MENU", 290, 50, 5);
    p.text("1 - Berekening snelheden, verloop", 40, 82, 5);
    p.text("2 - Berekening krachten", 40, 114, 5);
    p.text("3 - Aanpassen gegevens", 40, 146, 5);
    p.text("4 - Help", 40, 178, 5);
    p.text("5 - Stoppen", 40, 210, 5);
    p.centred("Maak uw keuze uit 1 t/m 5", 28, 14);
}

inline Picture menu_screen() {
    Picture p = start_screen();
    draw_menu(p);
    return p;
}

// A scratch folder with the calculator's font file and a settings file.
class Folder : public testing_support::TempDir {
public:
    explicit Folder(std::string_view settings = standard_settings) {
        copy_data("courier.pfn");
        write_settings(settings);
    }
    void write_settings(std::string_view settings) const { write("quovelin.dat", settings); }
    testing_support::RunResult run(std::string_view script,
                                   int start_hundredths = headless::HeadlessDisplay::noon_hundredths) const {
        return testing_support::run_headless(calculator::program(), script, path(), start_hundredths);
    }
};

// The settings file of the five values, one per line, CR LF line ends.
inline std::string settings_text(double height, double length, double third, double mass, double angle) {
    std::ostringstream out;
    out.precision(9);
    out << height << "\r\n" << length << "\r\n" << third << "\r\n" << mass << "\r\n" << angle << "\r\n";
    return out.str();
}

}  // namespace calculator_model
