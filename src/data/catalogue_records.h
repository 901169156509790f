#pragma once
// Catalogue records: cars, tuning keys, robots, paints, rims, seasons, events, circuits, segments.
// Catalogue texts are never absent in a way the game distinguishes, so they are plain texts
// (empty by default); the two event lists whose absence means "not this kind of event" are optional.
// Every query copies its rows into new records, so the texts are shared immutable ones and the
// paint, rim and kit slots live flat inside the record: a copy allocates only for its lists.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/shared_text.h"
#include "data/slot_table.h"

namespace cls_GeneralDataModel {

using circuito_data::SharedText;
using circuito_data::SlotTable;

enum class enum_TipoClaseVehiculo : std::int32_t {
    A2 = 425,
    A1 = 400,
    B2 = 325,
    B1 = 300,
    C2 = 225,
    C1 = 200,
    D2 = 125,
    D1 = 100,
};

// One key of a torque curve for one power stage, for each of the four acceleration stages.
struct cls_PotenciaAceleracion {
    SharedText prd_kms;
    SharedText prd_id_key;
    SharedText prd_cod_power;
    float prd_time_cero = 0;
    float prd_value_cero = 0;
    float prd_time_uno = 0;
    float prd_value_uno = 0;
    float prd_time_dos = 0;
    float prd_value_dos = 0;
    float prd_time_tres = 0;
    float prd_value_tres = 0;
};

// The three keys chosen for one (power stage, acceleration stage) pair: (x1,x2), (y1,y2), (z1,z2).
struct cls_CodGrafPotenciaAceleracion {
    float x1 = 0;
    float x2 = 0;
    float y1 = 0;
    float y2 = 0;
    float z1 = 0;
    float z2 = 0;
};

struct cls_Carro {
    SharedText prd_id;
    SharedText prd_cod;
    SharedText prd_nombre;
    bool prd_activo = false;
    enum_TipoClaseVehiculo prd_TipoClaseVehiculo{};
    // Display order of the car lists; not whole or consecutive numbers.
    double prd_secuencia_show = 0;
    std::int32_t prd_experiencia_req = 0;
    std::int32_t prd_nivel_req = 0;
    std::int32_t prd_Precio = 0;
    std::int32_t prd_Precio_BodyKit_Buy = 0;
    std::int32_t prd_Precio_BodyKit_Install = 0;
    std::int32_t prd_Precio_Potencia_01 = 0;
    std::int32_t prd_Precio_Potencia_02 = 0;
    std::int32_t prd_Precio_Potencia_03 = 0;
    std::int32_t prd_Precio_Aceleracion_01 = 0;
    std::int32_t prd_Precio_Aceleracion_02 = 0;
    std::int32_t prd_Precio_Aceleracion_03 = 0;
    SharedText prd_PrefabPathResource_Carroceria;
    float prd_CameraControl_height = 0;
    float prd_CameraControl_distance = 0;
    SlotTable prd_colores;
    SlotTable prd_rines;
    SlotTable prd_kitcar;
    bool prd_EsKitCarroceria = false;
    SharedText prd_ImgPathResource;
    std::vector<cls_PotenciaAceleracion> prd_PotenciaAceleracion_Disponibles;
    std::int32_t prd_ValorAceleracionMaxima = 0;
    SharedText prd_PathCarrosFotos;
    float prd_show_potencia = 0;
    float prd_show_aceleracion = 0;
    float prd_show_TopSpeed = 0;
};

struct cls_CarroRobot {
    SharedText prd_cod;
    SharedText prd_nombre;
    SharedText prd_cod_categoria;
    std::int32_t prd_experiencia_req = 0;
    std::int32_t prd_nivel_req = 0;
    float prd_valor_maximavelocidad = 0;
    float prd_valor_potencia = 0;
    float prd_valor_manejabilidad = 0;
    float prd_valor_aceleracion = 0;
    SharedText prd_PrefabPathResource_Carroceria;
    std::vector<cls_PotenciaAceleracion> prd_PotenciaAceleracion_Disponibles;
    SlotTable prd_colores;
    SlotTable prd_rines;
};

struct cls_Carros_Colores {
    SharedText prd_cod;
    SharedText prd_cod_carro;
    SharedText prd_Nombre;
    SharedText prd_ImgPathResource;
    SharedText prd_MaterialPathResource_Body;
    SharedText prd_MaterialPathResource_Vidrio;
    std::int32_t prd_Precio = 0;
};

struct cls_Carros_Rines {
    SharedText prd_cod;
    SharedText prd_Nombre;
    SharedText prd_ImgPathResource;
    SharedText prd_MaterialPathResource_Rims;
    std::int32_t prd_Precio = 0;
    std::int32_t prd_Instalacion = 0;
};

struct cls_Temporada {
    SharedText prd_cod;
    std::int32_t prd_orden = 0;
    SharedText prd_nombre;
    SharedText prd_img_imagen_temporada;
    std::int32_t prd_ValorCalculoParaDesempenio = 0;
};

struct cls_DatosCarrerasPorSegementos {
    SharedText prd_id;
    std::int32_t prd_correlativo = 0;
    float prd_tiempo = 0;
    bool prd_iniciado = false;
    bool prd_finalizado = false;
};

struct cls_Evento {
    enum class enum_TipoEvento : std::int32_t { CARRERAS = 0, SEGMENTOS = 1, OBSTACULOS = 2 };

    SharedText prd_id;
    SharedText prd_cod;
    SharedText prd_cod_temporada;
    std::int32_t prd_orden = 0;
    enum_TipoClaseVehiculo prd_TipoClaseVehiculo_req{};
    std::int32_t prd_experiencia_req = 0;
    SharedText prd_CodEventoAnteriorRequerido;
    std::int32_t prd_PosicionMinimaReqAnterior = 0;
    SharedText prd_nombre;
    SharedText prd_img_imagen_evento;
    SharedText prd_cod_circuito;
    std::int32_t prd_vueltas = 0;
    SharedText prd_velocidad_viento;
    SharedText prd_temperatura;
    SharedText prd_momento_del_dia;
    float prd_TiempoBarraContador = 0;
    std::int32_t prd_pago_1er_lugar = 0;
    std::int32_t prd_pago_2er_lugar = 0;
    std::int32_t prd_pago_3er_lugar = 0;
    double prd_ValorCalculoParaDesempenio = 0;
    std::int32_t prd_pago_base = 0;
    // Absent for segment events.
    std::optional<std::vector<SharedText>> prd_CarrosRobotsImplicados;
    SharedText prd_CarroUsr;
    enum_TipoEvento prd_tipo{};
    // Absent for events that are not segment events.
    std::optional<std::vector<cls_DatosCarrerasPorSegementos>> prd_Segmentos;
};

struct cls_Circuito {
    SharedText prd_cod;
    SharedText prd_nombre;
    SharedText prd_distancia;
    SharedText prd_img_resource_mapa_pista;
    SharedText prd_img_imagen_circuito;
    std::int32_t prd_ValorCalculoParaDesempenio = 0;
};

// Declared by the game's design; no catalogue builds it.
struct cls_CategoriaVehiculo {
    SharedText prd_cod;
    SharedText prd_nombre;
};

}  // namespace cls_GeneralDataModel
