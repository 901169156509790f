#pragma once
// The fixed rows behind the catalogue queries, built once on first use. Queries copy them into
// the new lists they return; nothing changes these rows after they are built.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"

namespace platform {
class Random;
}  // namespace platform

namespace catalogue_tables {

// A text of a fixed row: kept for the whole run, so the records copied from the row share it.
// Each call keeps one more text; call it only while building a table, never per query.
inline cls_GeneralDataModel::SharedText fijo(std::string_view texto) {
    return cls_GeneralDataModel::SharedText::lasting(texto);
}

// Blanks at both ends removed, as the trimmed code searches compare.
std::string_view recortar(std::string_view texto);

// A slot code: a prefix and the slot digit ("A.E" and 1 give "A.E1").
std::string codigo_de_ranura(std::string_view prefijo, int ranura);

// The 21 cars in display order (ascending prd_secuencia_show).
const std::vector<cls_GeneralDataModel::cls_Carro>& filas_carros();

// The 12 tuning records of a car by its number ("001".."021"); empty for an unknown number.
const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& afinacion_carro(std::string_view prd_id);
// The McLaren robot's own tuning records.
const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& afinacion_robot_mclaren();

const std::vector<cls_GeneralDataModel::cls_CarroRobot>& filas_robots();
// Paint family ("A.H") of a robot model; empty for a code that is not a robot.
std::string_view familia_pintura_robot(std::string_view codigo_robot);

// One robot entry of an event before its colour is drawn: "RbtDodgeDart;tres,tres,xxx;" and "A.H",
// and the whole entry made once for each colour digit, so that a query only picks the drawn one.
struct EntradaRobot {
    std::string sin_color;
    std::string familia;
    std::array<cls_GeneralDataModel::SharedText, 10> con_digito;

    // The entry with the family and that colour digit ("...;A.H3" for 3).
    cls_GeneralDataModel::SharedText con_color(int digito) const {
        if (digito >= 0 && static_cast<std::size_t>(digito) < con_digito.size()) [[likely]] {
            return con_digito[static_cast<std::size_t>(digito)];
        }
        return con_color_fuera_de_tabla(digito);
    }
    // Kept out of line so that the lookup above is small enough to inline into every query.
    [[gnu::cold, gnu::noinline]] cls_GeneralDataModel::SharedText con_color_fuera_de_tabla(int digito) const;
};
// The colour digit of one random paint draw, as cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio
// draws it; the second form from a random source the caller fetched once for many draws.
int digito_color_aleatorio();
int digito_color_aleatorio(platform::Random& azar);
// An event row and its robot entries (none for a segment event).
struct FilaEvento {
    cls_GeneralDataModel::cls_Evento evento;
    std::vector<EntradaRobot> robots;
};
const std::vector<FilaEvento>& filas_eventos();
const std::vector<cls_GeneralDataModel::cls_Temporada>& filas_temporadas();
const std::vector<cls_GeneralDataModel::cls_Circuito>& filas_circuitos();

const std::vector<cls_GeneralDataModel::cls_Carros_Colores>& filas_colores();
const std::vector<cls_GeneralDataModel::cls_Carros_Rines>& filas_rines();

// Position of the row whose key is the given text, or npos. Keys are unique in every table.
inline constexpr std::size_t kSinFila = static_cast<std::size_t>(-1);
std::size_t fila_carro_por_codigo(std::string_view prd_cod);  // trimmed codes
std::size_t fila_carro_por_numero(std::string_view prd_id);   // trimmed numbers
std::size_t fila_robot_por_codigo(std::string_view prd_cod);  // trimmed codes
std::size_t fila_color_por_codigo(std::string_view prd_cod);

// The car with that code; throws std::invalid_argument naming a code the catalogue lacks.
const cls_GeneralDataModel::cls_Carro& carro_por_codigo(std::string_view prd_cod);

}  // namespace catalogue_tables
