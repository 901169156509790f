/*
 * Answers questions about a car's tuning: the three curve points for a pair of stages, the top
 * speed of a power stage, and the percentages for the bars. Stages are words, from "cero" to
 * "tres". The curve is read from a list the caller passes, while speed and bars first find the car
 * by its code. A missing record or a speed that is not a number throws std::invalid_argument, but
 * an unknown stage word counts as 0 in the bars.
 */
#include <charconv>
#include <stdexcept>
#include <string>

#include "rules/cls_LogicaNegocio.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_Carro;
using cls_GeneralDataModel::cls_CodGrafPotenciaAceleracion;
using cls_GeneralDataModel::cls_PotenciaAceleracion;

namespace {

using Columna = float cls_PotenciaAceleracion::*;

// Pointers to the time and value members of one acceleration stage, so that the same reading code
// serves the four stages.
struct Columnas {
    Columna tiempo;
    Columna valor;
};

// The first match wins, and keys are compared as text. The pointer leads into lista, so it is
// valid only while that list is unchanged.
const cls_PotenciaAceleracion* buscar_clave(const std::vector<cls_PotenciaAceleracion>& lista,
                                            std::string_view potencia, std::string_view clave) {
    for (const auto& r : lista) {
        if (r.prd_cod_power == potencia && r.prd_id_key == clave) {
            return &r;
        }
    }
    return nullptr;
}

// Stage number n of the bar formula, computed in single precision.
float porcentaje_barra(int etapa, float base) {
    const float n = static_cast<float>(etapa);
    // Stage 3 always fills the bar, and a larger base raises the lower stages: with base 2, stage
    // 0 gives 40, stage 1 gives 60 and stage 3 gives 100. The base must not be -3, which would
    // make the divisor zero.
    return (n + base) * 100.0f / (base + 3.0f);
}

}  // namespace

// An absent stage, "cero" and any unknown word all give 0, so the caller cannot tell them apart.
// The match is exact, with no trimming.
int cls_LogicaNegocio::stage_number(const std::optional<std::string>& str_pEtapa) {
    if (!str_pEtapa) {
        return 0;
    }
    if (*str_pEtapa == "uno") {
        return 1;
    }
    if (*str_pEtapa == "dos") {
        return 2;
    }
    if (*str_pEtapa == "tres") {
        return 3;
    }
    return 0;
}

cls_CodGrafPotenciaAceleracion cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(
    const std::vector<cls_PotenciaAceleracion>& lst_pPotenciaAceleracionCarroBase,
    std::string_view str_pPotencia, std::string_view str_pAceleracion) {
    cls_CodGrafPotenciaAceleracion curva;
    Columnas col{};
    if (str_pAceleracion == "cero") {
        col = {&cls_PotenciaAceleracion::prd_time_cero, &cls_PotenciaAceleracion::prd_value_cero};
    } else if (str_pAceleracion == "uno") {
        col = {&cls_PotenciaAceleracion::prd_time_uno, &cls_PotenciaAceleracion::prd_value_uno};
    } else if (str_pAceleracion == "dos") {
        col = {&cls_PotenciaAceleracion::prd_time_dos, &cls_PotenciaAceleracion::prd_value_dos};
    } else if (str_pAceleracion == "tres") {
        col = {&cls_PotenciaAceleracion::prd_time_tres, &cls_PotenciaAceleracion::prd_value_tres};
    } else {
        // An unknown acceleration stage returns the curve as constructed, before the list is
        // looked at, so it never throws.
        return curva;
    }
    const auto& lista = lst_pPotenciaAceleracionCarroBase;
    // Throws rather than returning null, so the reads below need no check of their own.
    auto clave = [&](std::string_view id_clave) {
        const cls_PotenciaAceleracion* r = buscar_clave(lista, str_pPotencia, id_clave);
        if (r == nullptr) {
            throw std::invalid_argument("no tuning record for power stage \"" + std::string(str_pPotencia) +
                                        "\", key " + std::string(id_clave));
        }
        return r;
    };
    const auto* k0 = clave("0");
    const auto* k1 = clave("1");
    const auto* k2 = clave("2");
    // The letter stands for the key (x for "0", y for "1", z for "2") and the digit for the column
    // (1 time, 2 value). For power "dos" and acceleration "uno", y1 is prd_time_uno of the "dos"
    // record with key "1".
    curva.x1 = k0->*col.tiempo;
    curva.x2 = k0->*col.valor;
    curva.y1 = k1->*col.tiempo;
    curva.y2 = k1->*col.valor;
    curva.z1 = k2->*col.tiempo;
    curva.z2 = k2->*col.valor;
    return curva;
}

// The first record of the power stage decides: if its speed cannot be read, later records of that
// stage are not tried.
std::int32_t cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms(std::string_view str_pCodCarro,
                                                                    std::string_view str_pCodPower) {
    const cls_Carro& carro = catalogue_tables::carro_por_codigo(str_pCodCarro);
    for (const auto& r : carro.prd_PotenciaAceleracion_Disponibles) {
        if (r.prd_cod_power == str_pCodPower) {
            const std::string_view kms = catalogue_tables::recortar(r.prd_kms);
            std::int32_t valor = 0;
            // from_chars does not skip leading blanks, hence the trimming before it.
            const auto [fin, error] = std::from_chars(kms.data(), kms.data() + kms.size(), valor);
            // The end check refuses trailing text such as "240 km"; the error code covers empty
            // text and numbers too large for 32 bits.
            if (error != std::errc{} || fin != kms.data() + kms.size()) {
                throw std::invalid_argument("top speed \"" + r.prd_kms + "\" of car \"" + carro.prd_cod +
                                            "\" is not a whole number");
            }
            return valor;
        }
    }
    throw std::invalid_argument("car \"" + carro.prd_cod + "\" has no power stage \"" +
                                std::string(str_pCodPower) + "\"");
}

float cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(std::string_view str_pCodCarro,
                                                                            std::string_view str_pCodPower) {
    const cls_Carro& carro = catalogue_tables::carro_por_codigo(str_pCodCarro);
    // With a prd_show_potencia of 1, stage "dos" gives (2 + 1) * 100 / 4 = 75.
    return porcentaje_barra(stage_number(std::string(str_pCodPower)), carro.prd_show_potencia);
}

float cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(
    std::string_view str_pCodCarro, std::string_view str_pCodAceleration) {
    const cls_Carro& carro = catalogue_tables::carro_por_codigo(str_pCodCarro);
    return porcentaje_barra(stage_number(std::string(str_pCodAceleration)), carro.prd_show_aceleracion);
}

float cls_LogicaNegocio::mtd_Obtener_TopSpeed_Porcentual(float flt_pPorcentajeAceleracion,
                                                         float flt_pPorcentajePotencia) {
    // The plain mean of the two bar percentages: 60 and 100 give 80.
    return (flt_pPorcentajeAceleracion + flt_pPorcentajePotencia) * 0.5f;
}
