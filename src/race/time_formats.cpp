/*
 * Converts race times between a float clock in seconds, its split parts, text and integers,
 * without keeping any state. clock_parts splits the clock, and the text builders and packed_clock
 * work from those parts; lap_value goes the other way, from lap text to hundredths. The two
 * integer forms must not be mixed: packed_clock weighs a minute as 10000, lap_value as 6000.
 */
#include "race/time_formats.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace time_formats {

PartesReloj clock_parts(float flt_pTiempo) {
    const int entero = static_cast<int>(flt_pTiempo);
    PartesReloj partes;
    partes.minutos = entero / 60;
    partes.segundos = entero % 60;
    // 8.25 s becomes 825, and the remainder by 100 leaves 25 hundredths.
    partes.centesimas = static_cast<int>(std::fmod(flt_pTiempo * 100.0f, 100.0f));
    return partes;
}

namespace {

// "%02d" of printf: the clock is formatted every frame, and a printf call costs more than the rest
// of the lap timer's frame.
void put_two(std::string& out, int v) {
    // Values outside 0..99 take the snprintf path, so 100 minutes prints as three digits instead
    // of being cut.
    if (v >= 0 && v <= 99) {
        out.push_back(static_cast<char>('0' + v / 10));
        out.push_back(static_cast<char>('0' + v % 10));
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    out += buffer;
}

std::string joined(const PartesReloj& partes, std::string_view separator) {
    std::string out;
    out.reserve(8 + 2 * separator.size());
    put_two(out, partes.minutos);
    out += separator;
    put_two(out, partes.segundos);
    out += separator;
    put_two(out, partes.centesimas);
    return out;
}

}  // namespace

std::string lap_text(const PartesReloj& obj_pPartes) {
    return joined(obj_pPartes, ":");
}

std::string packed_clock_text(const PartesReloj& obj_pPartes) {
    return joined(obj_pPartes, "");
}

int packed_clock(const PartesReloj& obj_pPartes) {
    // 1:08:25 packs to 10825. Comparing packed values orders times correctly as long as seconds
    // and hundredths stay below 100.
    return obj_pPartes.minutos * 10000 + obj_pPartes.segundos * 100 + obj_pPartes.centesimas;
}

int lap_value(std::string_view str_pTexto) {
    std::vector<int> numeros;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t fin = str_pTexto.find(':', inicio);
        // After the last ':' fin is npos, and npos - inicio still exceeds what is left, so substr
        // runs to the end of the text. A trailing ':' yields an empty part, which is rejected
        // below.
        const std::string parte = trimmed(str_pTexto.substr(inicio, fin - inicio));
        if (parte.empty() || parte.find_first_not_of("0123456789") != std::string::npos) {
            throw std::invalid_argument("lap time \"" + std::string(str_pTexto) +
                                        "\" is not three numbers joined by ':'");
        }
        numeros.push_back(std::stoi(parte));
        if (fin == std::string_view::npos) {
            break;
        }
        inicio = fin + 1;
    }
    if (numeros.size() != 3) {
        throw std::invalid_argument("lap time \"" + std::string(str_pTexto) +
                                    "\" is not three numbers joined by ':'");
    }
    // "01:08:25" gives 6000 + 800 + 25 = 6825 hundredths, a true duration that can be subtracted
    // as well as compared.
    return numeros[0] * 6000 + numeros[1] * 100 + numeros[2];
}

std::string time_left_text(int int_pMinutos, int int_pSegundos) {
    auto dos = [](int v) {
        std::string s = std::to_string(v);
        if (s.size() < 2) {
            s.insert(s.begin(), 2 - s.size(), '0');
        }
        return s;
    };
    return dos(int_pMinutos) + ":" + dos(int_pSegundos);
}

int round_half_even(float flt_pValor) {
    const float abajo = std::floor(flt_pValor);
    const float resto = flt_pValor - abajo;
    int r = static_cast<int>(abajo);
    // 2.5 stays at 2 and 3.5 goes to 4. Because floor rounds down, -1.5 starts from -2, which is
    // even, and stays there.
    if (resto > 0.5f || (resto == 0.5f && (r % 2 != 0))) {
        ++r;
    }
    return r;
}

glm::vec4 colour8(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

std::string trimmed(std::string_view str_pTexto) {
    const char* blancos = " \t\r\n\f\v";
    const std::size_t a = str_pTexto.find_first_not_of(blancos);
    if (a == std::string_view::npos) {
        return {};
    }
    const std::size_t b = str_pTexto.find_last_not_of(blancos);
    return std::string(str_pTexto.substr(a, b - a + 1));
}

}  // namespace time_formats
