/*
 * Answers the car queries by filtering the fixed catalogue rows into new lists, so callers may
 * change a result without touching the rows. One query searches by code or number, or hands back
 * the whole table; the other keeps the cars the current player can still buy. Both walk the rows
 * in table order, which the results keep.
 */
#include "rules/cls_LogicaNegocio.h"
#include "rules/tablas_catalogo.h"

using cls_GeneralDataModel::cls_Carro;
using tablas_catalogo::recortar;

std::vector<cls_Carro> cls_LogicaNegocio::mtd_ObtenerCarros(std::string_view str_pCod,
                                                            enum_CmdBusqueda enum_pCmdBusqueda) {
    const auto& filas = tablas_catalogo::filas_carros();
    std::vector<cls_Carro> lista;
    switch (enum_pCmdBusqueda) {
        case enum_CmdBusqueda::ID:
            for (const cls_Carro& c : filas) {
                // Only the row's code is trimmed, so a search text with blanks around it matches
                // nothing.
                if (recortar(c.prd_cod) == str_pCod) {
                    lista.push_back(c);
                }
            }
            break;
        case enum_CmdBusqueda::ID_BASE:
            for (const cls_Carro& c : filas) {
                if (recortar(c.prd_id) == str_pCod) {
                    lista.push_back(c);
                }
            }
            break;
        default:
            lista = filas;  // already in display order
            break;
    }
    return lista;
}

std::vector<cls_Carro> cls_LogicaNegocio::mtd_Obtener_CarrosParaVender(std::string_view str_pCod,
                                                                       enum_CmdBusqueda enum_pCmdBusqueda) {
    // Held by reference, so ownership is read from the live profile at each call.
    const auto& propios = g_obj_InfoUsuarioActual.prd_VehiculosObtenidos;
    auto es_propio = [&](const cls_Carro& c) {
        // A profile without a garage list owns nothing, so no car is held back on that ground.
        if (!propios) {
            return false;
        }
        for (const auto& v : *propios) {
            if (v.prd_cod_carro && *v.prd_cod_carro == c.prd_cod) {
                return true;
            }
        }
        return false;
    };
    std::vector<cls_Carro> lista;
    for (const cls_Carro& c : tablas_catalogo::filas_carros()) {
        if (c.prd_EsKitCarroceria || !c.prd_activo || es_propio(c)) {
            continue;
        }
        // Only ID narrows the list; under the other commands str_pCod is ignored. The comparison
        // is on the untrimmed code.
        if (enum_pCmdBusqueda == enum_CmdBusqueda::ID && c.prd_cod != str_pCod) {
            continue;
        }
        lista.push_back(c);
    }
    return lista;
}
