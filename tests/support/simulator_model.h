// The simulator's own texts, as expected values: the frame's title and makers'
// notice, the closing notice, and the caption of each of the eleven steps.
#pragma once

#include <array>
#include <string_view>

namespace simulator_model {

inline constexpr std::string_view title = " SIMULATOR LORPAVIN ";
inline constexpr std::string_view makers_notice =
    " darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team ";
inline constexpr std::string_view closing_notice =
    "darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team";

// Step k shows captions[k - 1], centred on text row 28. Each begins and ends
// with one space.
inline constexpr std::array<std::string_view, 11> captions{
    " Het casco van het schip is klaar... ",
    " ...en ligt klaar voor terwaterlating. ",
    " iedereen opgelet !!! ",
    " De bootwerkers laten het schip terwater gaan. ",
    " Het schip glijdt van de helling af. ",
    " Het zal nu voor het eerst... ",
    " ...water onder haar kiel hebben. ",
    " Nog enkele tienden van een seconde. ",
    " Contact !!! - Het schip raakt water. ",
    " Zal het drijven... ? ",
    " Gelukkig het schip drijft !!! ",
};

}  // namespace simulator_model
