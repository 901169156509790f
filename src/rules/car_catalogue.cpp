/*
 * Answers catalogue queries with lists copied from the shared rows of catalogue_tables, in their
 * display order. One query finds a single car by code or by number, or returns the whole table;
 * the other lists what the current user can still buy. A search without a match gives an empty
 * list, not an error.
 */
#include "rules/cls_LogicaNegocio.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_Carro;

std::vector<cls_Carro> cls_LogicaNegocio::mtd_ObtenerCarros(std::string_view str_pCod,
                                                            enum_CmdBusqueda enum_pCmdBusqueda) {
    const auto& filas = catalogue_tables::filas_carros();
    std::vector<cls_Carro> lista;
    switch (enum_pCmdBusqueda) {
        case enum_CmdBusqueda::ID:
            if (const auto i = catalogue_tables::fila_carro_por_codigo(str_pCod);
                i != catalogue_tables::kSinFila) {
                lista.push_back(filas[i]);
            }
            break;
        case enum_CmdBusqueda::ID_BASE:
            if (const auto i = catalogue_tables::fila_carro_por_numero(str_pCod);
                i != catalogue_tables::kSinFila) {
                lista.push_back(filas[i]);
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
    const auto& propios = g_obj_InfoUsuarioActual.prd_VehiculosObtenidos;
    auto es_propio = [&](const cls_Carro& c) {
        // With no list of obtained vehicles, nothing counts as owned and no car is held back for
        // that reason.
        if (!propios) {
            return false;
        }
        for (const auto& v : *propios) {
            // An owned entry without a code cannot match a car, so it is passed over.
            if (v.prd_cod_carro && *v.prd_cod_carro == c.prd_cod) {
                return true;
            }
        }
        return false;
    };
    std::vector<cls_Carro> lista;
    for (const cls_Carro& c : catalogue_tables::filas_carros()) {
        if (c.prd_EsKitCarroceria || !c.prd_activo || es_propio(c)) {
            continue;
        }
        // Only ID narrows the list by code; with another command, ID_BASE included, str_pCod is
        // ignored.
        if (enum_pCmdBusqueda == enum_CmdBusqueda::ID && c.prd_cod != str_pCod) {
            continue;
        }
        lista.push_back(c);
    }
    return lista;
}
