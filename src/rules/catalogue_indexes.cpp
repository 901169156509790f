// Look-ups by code into the fixed rows, so that a single-row query does not scan its table.
#include <cassert>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using Indice = std::unordered_map<std::string_view, std::size_t>;

// The rows live as long as the program, so their texts can key the index.
template <typename Fila, typename Clave>
Indice construir_indice(const std::vector<Fila>& filas, Clave clave) {
    // Maps each key to its row position, for example the third row's key to 2. The keys are views,
    // so clave must return text held by the row itself, not by a temporary.
    Indice indice;
    for (std::size_t i = 0; i < filas.size(); ++i) {
        // The insertion stays outside the assert because a build with NDEBUG drops the assert's
        // whole expression. There a duplicate key would leave the first row's position in place.
        [[maybe_unused]] const bool nueva = indice.emplace(clave(filas[i]), i).second;
        assert(nueva && "catalogue keys are unique");
    }
    return indice;
}

// A miss gives kSinFila, the largest std::size_t, which callers must test for before using the
// result as an index.
std::size_t buscar(const Indice& indice, std::string_view clave) {
    const auto it = indice.find(clave);
    return it == indice.end() ? kSinFila : it->second;
}

}  // namespace

std::size_t fila_carro_por_codigo(std::string_view prd_cod) {
    // Built on the first call and kept for the run; the language guarantees a single
    // initialisation even with concurrent first calls.
    static const Indice indice =
        construir_indice(filas_carros(), [](const auto& c) { return recortar(c.prd_cod); });
    // The search text is not trimmed here, so callers pass it without outer blanks.
    return buscar(indice, prd_cod);
}

std::size_t fila_carro_por_numero(std::string_view prd_id) {
    static const Indice indice =
        construir_indice(filas_carros(), [](const auto& c) { return recortar(c.prd_id); });
    return buscar(indice, prd_id);
}

std::size_t fila_robot_por_codigo(std::string_view prd_cod) {
    static const Indice indice =
        construir_indice(filas_robots(), [](const auto& r) { return recortar(r.prd_cod); });
    return buscar(indice, prd_cod);
}

std::size_t fila_color_por_codigo(std::string_view prd_cod) {
    // Colour codes are indexed as they stand, blanks included, unlike the car and robot keys.
    static const Indice indice =
        construir_indice(filas_colores(), [](const auto& c) { return std::string_view(c.prd_cod); });
    return buscar(indice, prd_cod);
}

// Returns a reference to the fixed row, not a copy, so it stays valid for the run.
const cls_GeneralDataModel::cls_Carro& carro_por_codigo(std::string_view prd_cod) {
    const std::size_t i = fila_carro_por_codigo(prd_cod);
    if (i == kSinFila) {
        // The quotes keep an empty code or stray blanks visible in the message.
        throw std::invalid_argument("no car with code \"" + std::string(prd_cod) + "\" in the catalogue");
    }
    return filas_carros()[i];
}

}  // namespace catalogue_tables
