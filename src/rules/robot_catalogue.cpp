/*
 * Looks up the computer-driven cars: a search by code gives the matching row or an empty list,
 * without a placeholder row, and any other command returns the whole table.
 */
#include "rules/cls_LogicaNegocio.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_CarroRobot;

std::vector<cls_CarroRobot> cls_LogicaNegocio::mtd_ObtenerCarrosRobots(std::string_view str_pCod,
                                                                       enum_CmdBusqueda enum_pCmdBusqueda) {
    const auto& filas = catalogue_tables::filas_robots();
    if (enum_pCmdBusqueda != enum_CmdBusqueda::ID) {
        return filas;
    }
    std::vector<cls_CarroRobot> lista;
    if (const auto i = catalogue_tables::fila_robot_por_codigo(str_pCod); i != catalogue_tables::kSinFila) {
        lista.push_back(filas[i]);
    }
    return lista;
}
