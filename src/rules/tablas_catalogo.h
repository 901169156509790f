#pragma once
// The fixed rows behind the catalogue queries, built once on first use. Queries copy them into
// the new lists they return; nothing changes these rows after they are built.
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"

namespace tablas_catalogo {

// Blanks at both ends removed, as the trimmed code searches compare.
std::string_view recortar(std::string_view texto);

// The 21 cars in display order (ascending prd_secuencia_show).
const std::vector<cls_GeneralDataModel::cls_Carro>& filas_carros();

// The 12 tuning records of a car by its number ("001".."021"); empty for an unknown number.
const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& afinacion_carro(std::string_view prd_id);
// The McLaren robot's own tuning records.
const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& afinacion_robot_mclaren();

const std::vector<cls_GeneralDataModel::cls_CarroRobot>& filas_robots();
// Paint family ("A.H") of a robot model; empty for a code that is not a robot.
std::string_view familia_pintura_robot(std::string_view codigo_robot);

// An event row and its robot entries without their colour digit ("RbtDodgeDart;tres,tres,xxx;A.H").
struct FilaEvento {
    cls_GeneralDataModel::cls_Evento evento;
    std::vector<std::string> entradas_robot_sin_digito;
};
const std::vector<FilaEvento>& filas_eventos();
const std::vector<cls_GeneralDataModel::cls_Temporada>& filas_temporadas();
const std::vector<cls_GeneralDataModel::cls_Circuito>& filas_circuitos();

const std::vector<cls_GeneralDataModel::cls_Carros_Colores>& filas_colores();
const std::vector<cls_GeneralDataModel::cls_Carros_Rines>& filas_rines();

}  // namespace tablas_catalogo
