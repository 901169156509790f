/*
 * Answers the catalogue queries for paints, rims and body kits, and draws random paint codes. Each
 * query returns a new list made from the rows in catalogue_tables. A paint or rim search by code
 * that finds nothing gives one placeholder row, as does a body-kit query with no match; a paint
 * search by car (ID_BASE) can return an empty list. A random code starts as a float draw, becomes
 * a digit in colour_digit and ends up appended to the caller's prefix.
 */
#include <string>

#include "platform/services.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_Carro;
using cls_GeneralDataModel::cls_Carros_Colores;
using cls_GeneralDataModel::cls_Carros_Rines;

namespace {

constexpr const char* kImagenNoDisponible = "Images/Personalizacion/Galactic_Boton_Opcion_NA";

// The row a search by code returns when nothing matches: code "-", name "N/A", the placeholder image.
template <class Fila>
Fila marcador() {
    Fila f;
    // Each row type gets its own three texts, made at the first call and reused by later
    // placeholders.
    static const cls_GeneralDataModel::SharedText kCodigo = catalogue_tables::fijo("-");
    static const cls_GeneralDataModel::SharedText kNombre = catalogue_tables::fijo("N/A");
    static const cls_GeneralDataModel::SharedText kImagen = catalogue_tables::fijo(kImagenNoDisponible);
    f.prd_cod = kCodigo;
    // Row types spell the name field prd_Nombre, as the paints do, or prd_nombre; the choice is
    // made at compile time.
    if constexpr (requires { f.prd_Nombre; }) {
        f.prd_Nombre = kNombre;
    } else {
        f.prd_nombre = kNombre;
    }
    f.prd_ImgPathResource = kImagen;
    return f;
}

// The second "-"-separated part of a code; empty when there is none.
std::string_view segunda_parte(std::string_view codigo) {
    const auto guion = codigo.find('-');
    if (guion == std::string_view::npos) {
        return {};
    }
    // "X-C-1" gives "C". Without a second dash, find returns npos and substr keeps the whole rest.
    std::string_view resto = codigo.substr(guion + 1);
    return resto.substr(0, resto.find('-'));
}

}  // namespace

// With ID_BASE the code is a car's, so "BmwM3-V" gives its six paints; with ID it is a paint's,
// such as "A.B3".
std::vector<cls_Carros_Colores> cls_LogicaNegocio::mtd_Obtener_ColoresCarro(
    std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda) {
    const auto& filas = catalogue_tables::filas_colores();
    std::vector<cls_Carros_Colores> lista;
    if (enum_pCmdBusqueda == enum_CmdBusqueda::ID_BASE) {
        for (const auto& c : filas) {
            if (c.prd_cod_carro == str_pCod) {
                lista.push_back(c);
            }
        }
        return lista;
    }
    if (enum_pCmdBusqueda != enum_CmdBusqueda::ID) {
        return filas;
    }
    if (const auto i = catalogue_tables::fila_color_por_codigo(str_pCod); i != catalogue_tables::kSinFila) {
        lista.push_back(filas[i]);
    } else {
        lista.push_back(marcador<cls_Carros_Colores>());
    }
    return lista;
}

std::vector<cls_Carros_Rines> cls_LogicaNegocio::mtd_Obtener_RinesCarro(std::string_view str_pCod,
                                                                        enum_CmdBusqueda enum_pCmdBusqueda) {
    const auto& filas = catalogue_tables::filas_rines();
    if (enum_pCmdBusqueda != enum_CmdBusqueda::ID) {
        return filas;
    }
    std::vector<cls_Carros_Rines> lista;
    for (const auto& r : filas) {
        if (r.prd_cod == str_pCod) {
            lista.push_back(r);
        }
    }
    if (lista.empty()) {
        lista.push_back(marcador<cls_Carros_Rines>());
    }
    return lista;
}

std::vector<cls_Carro> cls_LogicaNegocio::mtd_Obtener_KitCarroceria(std::string_view str_pCod,
                                                                    enum_CmdBusqueda enum_pCmdBusqueda) {
    // The code's second part picks kits or plain cars even when the command is not ID, so a full
    // listing still needs a code of the right shape: "BmwM3-V" lists plain cars.
    const bool buscar_kits = segunda_parte(str_pCod) == "C";
    std::vector<cls_Carro> lista;
    for (const cls_Carro& c : catalogue_tables::filas_carros()) {
        if (c.prd_EsKitCarroceria != buscar_kits) {
            continue;
        }
        if (enum_pCmdBusqueda == enum_CmdBusqueda::ID && c.prd_cod != str_pCod) {
            continue;
        }
        lista.push_back(c);
    }
    if (lista.empty()) {
        lista.push_back(marcador<cls_Carro>());
    }
    return lista;
}

int cls_LogicaNegocio::colour_digit(float flt_pSorteo) {
    const float decenas = 10.0f * flt_pSorteo;
    // The cast drops the fraction: a draw of 0.37 gives 3.7 and then digit 3. Draws from 0.1 up to
    // 0.6 thus give 1 to 5, and 6 at the very top.
    return static_cast<int>(decenas);
}

int catalogue_tables::digito_color_aleatorio(platform::Random& azar) {
    return cls_LogicaNegocio::colour_digit(azar.range(0.1f, 0.6f));
}

int catalogue_tables::digito_color_aleatorio() {
    return digito_color_aleatorio(cls_LogicaNegocio::platform_services().random());
}

// The prefix is a paint family: "A.B" with digit 3 becomes "A.B3", a code in the paint table.
std::string cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio(std::string_view str_pPrefijo) {
    const int digito = catalogue_tables::digito_color_aleatorio();
    std::string codigo;
    codigo.reserve(str_pPrefijo.size() + 2);
    codigo += str_pPrefijo;
    if (digito >= 0 && digito <= 9) {
        codigo += static_cast<char>('0' + digito);
    } else {
        codigo += std::to_string(digito);
    }
    return codigo;
}
