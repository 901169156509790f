#pragma once
// Catalogue records: cars, tuning keys, robots, paints, rims, seasons, events, circuits, segments.
// Catalogue texts are never absent in a way the game distinguishes, so they are plain strings
// (empty by default); the two event lists whose absence means "not this kind of event" are optional.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cls_GeneralDataModel {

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
    std::string prd_kms;
    std::string prd_id_key;
    std::string prd_cod_power;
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
    std::string prd_id;
    std::string prd_cod;
    std::string prd_nombre;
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
    std::string prd_PrefabPathResource_Carroceria;
    float prd_CameraControl_height = 0;
    float prd_CameraControl_distance = 0;
    std::map<std::int32_t, std::string> prd_colores;
    std::map<std::int32_t, std::string> prd_rines;
    std::map<std::int32_t, std::string> prd_kitcar;
    bool prd_EsKitCarroceria = false;
    std::string prd_ImgPathResource;
    std::vector<cls_PotenciaAceleracion> prd_PotenciaAceleracion_Disponibles;
    std::int32_t prd_ValorAceleracionMaxima = 0;
    std::string prd_PathCarrosFotos;
    float prd_show_potencia = 0;
    float prd_show_aceleracion = 0;
    float prd_show_TopSpeed = 0;
};

struct cls_CarroRobot {
    std::string prd_cod;
    std::string prd_nombre;
    std::string prd_cod_categoria;
    std::int32_t prd_experiencia_req = 0;
    std::int32_t prd_nivel_req = 0;
    float prd_valor_maximavelocidad = 0;
    float prd_valor_potencia = 0;
    float prd_valor_manejabilidad = 0;
    float prd_valor_aceleracion = 0;
    std::string prd_PrefabPathResource_Carroceria;
    std::vector<cls_PotenciaAceleracion> prd_PotenciaAceleracion_Disponibles;
    std::map<std::int32_t, std::string> prd_colores;
    std::map<std::int32_t, std::string> prd_rines;
};

struct cls_Carros_Colores {
    std::string prd_cod;
    std::string prd_cod_carro;
    std::string prd_Nombre;
    std::string prd_ImgPathResource;
    std::string prd_MaterialPathResource_Body;
    std::string prd_MaterialPathResource_Vidrio;
    std::int32_t prd_Precio = 0;
};

struct cls_Carros_Rines {
    std::string prd_cod;
    std::string prd_Nombre;
    std::string prd_ImgPathResource;
    std::string prd_MaterialPathResource_Rims;
    std::int32_t prd_Precio = 0;
    std::int32_t prd_Instalacion = 0;
};

struct cls_Temporada {
    std::string prd_cod;
    std::int32_t prd_orden = 0;
    std::string prd_nombre;
    std::string prd_img_imagen_temporada;
    std::int32_t prd_ValorCalculoParaDesempenio = 0;
};

struct cls_DatosCarrerasPorSegementos {
    std::string prd_id;
    std::int32_t prd_correlativo = 0;
    float prd_tiempo = 0;
    bool prd_iniciado = false;
    bool prd_finalizado = false;
};

struct cls_Evento {
    enum class enum_TipoEvento : std::int32_t { CARRERAS = 0, SEGMENTOS = 1, OBSTACULOS = 2 };

    std::string prd_id;
    std::string prd_cod;
    std::string prd_cod_temporada;
    std::int32_t prd_orden = 0;
    enum_TipoClaseVehiculo prd_TipoClaseVehiculo_req{};
    std::int32_t prd_experiencia_req = 0;
    std::string prd_CodEventoAnteriorRequerido;
    std::int32_t prd_PosicionMinimaReqAnterior = 0;
    std::string prd_nombre;
    std::string prd_img_imagen_evento;
    std::string prd_cod_circuito;
    std::int32_t prd_vueltas = 0;
    std::string prd_velocidad_viento;
    std::string prd_temperatura;
    std::string prd_momento_del_dia;
    float prd_TiempoBarraContador = 0;
    std::int32_t prd_pago_1er_lugar = 0;
    std::int32_t prd_pago_2er_lugar = 0;
    std::int32_t prd_pago_3er_lugar = 0;
    double prd_ValorCalculoParaDesempenio = 0;
    std::int32_t prd_pago_base = 0;
    // Absent for segment events.
    std::optional<std::vector<std::string>> prd_CarrosRobotsImplicados;
    std::string prd_CarroUsr;
    enum_TipoEvento prd_tipo{};
    // Absent for events that are not segment events.
    std::optional<std::vector<cls_DatosCarrerasPorSegementos>> prd_Segmentos;
};

struct cls_Circuito {
    std::string prd_cod;
    std::string prd_nombre;
    std::string prd_distancia;
    std::string prd_img_resource_mapa_pista;
    std::string prd_img_imagen_circuito;
    std::int32_t prd_ValorCalculoParaDesempenio = 0;
};

// Declared by the game's design; no catalogue builds it.
struct cls_CategoriaVehiculo {
    std::string prd_cod;
    std::string prd_nombre;
};

}  // namespace cls_GeneralDataModel
