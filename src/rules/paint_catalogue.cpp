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
    f.prd_cod = "-";
    if constexpr (requires { f.prd_Nombre; }) {
        f.prd_Nombre = "N/A";
    } else {
        f.prd_nombre = "N/A";
    }
    f.prd_ImgPathResource = kImagenNoDisponible;
    return f;
}

// The second "-"-separated part of a code; empty when there is none.
std::string_view segunda_parte(std::string_view codigo) {
    const auto guion = codigo.find('-');
    if (guion == std::string_view::npos) {
        return {};
    }
    std::string_view resto = codigo.substr(guion + 1);
    return resto.substr(0, resto.find('-'));
}

}  // namespace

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
    return static_cast<int>(decenas);
}

std::string cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio(std::string_view str_pPrefijo) {
    const float sorteo = platform_services().random().range(0.1f, 0.6f);
    const std::string digito = std::to_string(colour_digit(sorteo));
    std::string codigo;
    codigo.reserve(str_pPrefijo.size() + digito.size());
    codigo += str_pPrefijo;
    codigo += digito;
    return codigo;
}
