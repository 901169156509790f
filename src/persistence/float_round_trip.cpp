/*
 * Turns a float into short decimal text that parses back to the same float. flotante_round_trip
 * settles NaN, the infinities and zero itself, then has redondear cut the magnitude to 7 digits
 * and formatear lay them out with the sign. When strtof does not give the value back, both run
 * again with 9 digits, which is enough to tell any two floats apart.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persistence/profile_json.h"

namespace save_file {

namespace {

struct Digitos {
    std::string cifras;  // significant digits, no trailing zeros
    int exponente = 0;   // value = d.ddd x 10^exponente
};

// The exact decimal value of the float (a float has at most 112 significant digits), rounded to
// `precision` digits, half away from zero; printf would round exact ties to even.
Digitos redondear(float valor, int precision) {
    char exacto[200];
    // 150 decimals print any float exactly, so the one digit after the cut decides the rounding;
    // the text takes under 160 of the 200 bytes.
    std::snprintf(exacto, sizeof exacto, "%.150e", static_cast<double>(std::fabs(valor)));
    std::string mantisa;
    const char* p = exacto;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            mantisa += *p;
    int exponente = std::atoi(p + 1);
    std::string cifras = mantisa.substr(0, static_cast<std::size_t>(precision));
    if (mantisa[static_cast<std::size_t>(precision)] >= '5') {
        int i = precision - 1;
        for (; i >= 0 && cifras[static_cast<std::size_t>(i)] == '9'; --i)
            cifras[static_cast<std::size_t>(i)] = '0';
        // Every kept digit was a nine: 9999999 has become 0000000, so a leading 1 replaces one
        // zero and the exponent grows by one.
        if (i < 0) {
            cifras.insert(cifras.begin(), '1');
            cifras.pop_back();
            ++exponente;
        } else {
            ++cifras[static_cast<std::size_t>(i)];
        }
    }
    while (cifras.size() > 1 && cifras.back() == '0') cifras.pop_back();
    return {cifras, exponente};
}

std::string formatear(const Digitos& d, int precision, bool negativo) {
    std::string s = negativo ? "-" : "";
    const int n = static_cast<int>(d.cifras.size());
    // Digits 15 give 0.00015 at exponent -4, 1.5 at 0 and 1500 at 3.
    if (d.exponente >= -4 && d.exponente < precision) {
        if (d.exponente < 0) {
            s += "0.";
            s.append(static_cast<std::size_t>(-d.exponente - 1), '0');
            s += d.cifras;
        } else if (d.exponente + 1 >= n) {
            s += d.cifras;
            s.append(static_cast<std::size_t>(d.exponente + 1 - n), '0');
        } else {
            s += d.cifras.substr(0, static_cast<std::size_t>(d.exponente + 1));
            s += '.';
            s += d.cifras.substr(static_cast<std::size_t>(d.exponente + 1));
        }
        return s;
    }
    s += d.cifras[0];
    if (n > 1) {
        s += '.';
        s += d.cifras.substr(1);
    }
    char exponente[16];
    std::snprintf(exponente, sizeof exponente, "E%c%02d", d.exponente < 0 ? '-' : '+', std::abs(d.exponente));
    return s + exponente;
}

}  // namespace

std::string flotante_round_trip(float flt_pValor) {
    if (std::isnan(flt_pValor))
        return "NaN";
    if (std::isinf(flt_pValor))
        return flt_pValor < 0 ? "-Infinity" : "Infinity";
    // Also catches negative zero, which loses its sign.
    if (flt_pValor == 0)
        return "0";
    const bool negativo = flt_pValor < 0;
    // 0.1f passes as 0.1, but 16777216 gives 1.677722E+07, which parses as 16777220, so it needs
    // the 9-digit form.
    std::string corto = formatear(redondear(flt_pValor, 7), 7, negativo);
    if (std::strtof(corto.c_str(), nullptr) == flt_pValor)
        return corto;
    return formatear(redondear(flt_pValor, 9), 9, negativo);
}

}  // namespace save_file
