#pragma once
// The time forms of the race: lap time text "00:08:25", packed lap clock 825, lap value in
// hundredths, and the time-left text "02:05".
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace time_formats {

struct PartesReloj {
    int minutos = 0;
    int segundos = 0;
    int centesimas = 0;
};

// Minutes, seconds and hundredths of a clock in seconds, each truncated.
PartesReloj clock_parts(float flt_pTiempo);
// "{0:00}:{1:00}:{2:00}".
std::string lap_text(const PartesReloj& obj_pPartes);
// "{0:00}{1:00}{2:00}".
std::string packed_clock_text(const PartesReloj& obj_pPartes);
// m x 10000 + s x 100 + c, the integer value of the parts written without separators.
int packed_clock(const PartesReloj& obj_pPartes);
// m x 6000 + s x 100 + c from "m:s:c"; std::invalid_argument naming the text when it is not three
// numbers joined by ":".
int lap_value(std::string_view str_pTexto);
// "{0}:{1}" with each part padded on the left with "0" to two characters.
std::string time_left_text(int int_pMinutos, int int_pSegundos);
// Nearest integer, a half going to the even neighbour.
int round_half_even(float flt_pValor);
// Colour from 8-bit RGBA.
glm::vec4 colour8(int r, int g, int b, int a);
// Trims spaces, tabs and line breaks on both sides.
std::string trimmed(std::string_view str_pTexto);

}  // namespace time_formats
