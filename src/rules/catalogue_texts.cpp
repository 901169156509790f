/*
 * Trims the blanks around catalogue codes and builds slot codes.
 */
#include "rules/catalogue_tables.h"

namespace catalogue_tables {

// The result is a view into the caller's text and must not outlive it.
std::string_view recortar(std::string_view texto) {
    constexpr std::string_view kBlancos = " \t\n\r\f\v";
    const auto inicio = texto.find_first_not_of(kBlancos);
    if (inicio == std::string_view::npos) {
        return {};
    }
    const auto fin = texto.find_last_not_of(kBlancos);
    // For " A1 " inicio is 1 and fin is 2, so the length is 2.
    return texto.substr(inicio, fin - inicio + 1);
}

std::string codigo_de_ranura(std::string_view prefijo, int ranura) {
    std::string codigo(prefijo);
    // Valid for slots 0 to 9 only, since a single character is appended.
    codigo.push_back(static_cast<char>('0' + ranura));
    return codigo;
}

}  // namespace catalogue_tables
