#pragma once
// The game's services: run-wide profile state and start-up, the fixed catalogues and the rules
// that read and change the current profile. All members are static; the profile is saved whole
// by the operation that changed it.
//
// Sections (and the file that implements each):
//   1. Enumerations and run-wide globals ........ game_state.cpp
//   2. Platform binding and start-up ............ game_state.cpp, start_up.cpp
//   3. Money .................................... money.cpp
//   4. Cars ..................................... car_catalogue.cpp (rows in car_table.cpp)
//   5. Performance stages ....................... tuning.cpp (rows in tuning_table.cpp)
//   6. Seasons, events and circuits ............. event_catalogue.cpp (rows in event_table.cpp)
//   7. Robot cars ............................... robot_catalogue.cpp (rows in robot_table.cpp)
//   8. Paints, rims and body kits ............... paint_catalogue.cpp (rows in paint_table.cpp)
//   9. Garage ................................... garage.cpp
//  10. Race earnings and experience ............. earnings.cpp
//  11. Vehicle assembly ......................... vehicle_assembly.cpp, vehicle_assembly_showroom.cpp,
//                                                 vehicle_assembly_detail.cpp
//  12. Profile upload ........................... online/connection_reply.cpp (the online module)
// The rows and their look-up indices are declared in catalogue_tables.h (catalogue_indexes.cpp).
//
// Catalogue queries return new lists the caller owns; the rows behind them are built once.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "data/setting_enums.h"

#include "rules/scene_object_ref.h"

namespace platform {
class Engine;
class SceneObject;
class Services;
class TextLabel;
}  // namespace platform

class cls_LogicaNegocio {
  public:
    // ---- 1. Enumerations and run-wide globals ------------------------------------------------
    using enum_ResolucionPantalla = circuito_settings::enum_ResolucionPantalla;
    using enum_TipoControl = circuito_settings::enum_TipoControl;
    using enum_Idioma = circuito_settings::enum_Idioma;
    using enum_TipoVelocidad = circuito_settings::enum_TipoVelocidad;

    enum class enum_CmdBusqueda : std::int32_t { ID = 0, ID_BASE = 1, TODOS = 2 };
    enum class enum_CmdBusquedaTipoProducto : std::int32_t { COLOR = 0, RINES = 1, KITCARROCERIA = 2 };
    enum class enum_TipoMarcaNeumatico : std::int32_t {
        Tire_Mark = 0,
        Tire_Mud = 1,
        Tire_Dirt = 2,
        Tire_Ice = 3
    };

    static cls_GeneralDataModel::cls_Jugador_InfoUsuario g_obj_InfoUsuarioActual;
    static std::int32_t g_intUltima_TotalMonedasGanadas;
    static bool g_intUltima_EntregarRecompensa;
    static std::map<enum_TipoMarcaNeumatico, std::string> g_TipoMarcaNeumatico;

    // Puts the globals of this class back to their start-of-run values.
    static void reset_to_start_values();

    // ---- 2. Platform binding and start-up ------------------------------------------------------
    // The engine binds its services once; tests bind their own. Unbound use is a programming error.
    static void bind_platform(platform::Services& obj_pServicios);
    static void unbind_platform();
    static bool platform_bound();
    static platform::Services& platform_services();

    // The rewarded-advert unit id: a build setting of the platform.
    static const std::string& rewarded_ad_unit_id();

    // Loads the profile or makes and saves a new one, fills the tyre-mark table, applies the volume.
    // A save file that cannot be read is kept aside under a dated name, never overwritten; see
    // cls_ControlGeneral::unreadable_profile_recovered.
    static void mtd_Inicio_CargaInfoUsuario();
    static cls_GeneralDataModel::cls_Jugador_InfoUsuario& mtd_UsuarioActual();
    // Saves the current profile; never fails towards the caller.
    static void mtd_Actualizar_InfoUsuario();

    struct ProfileTexts {
        std::string txt_pBolivares;    // "$ {0:n}"
        std::string txt_pExperiencia;  // plain integer
    };
    static ProfileTexts profile_texts();
    // Writes the money and the experience into the two labels.
    static void mtd_MostrarInfoUsuario(platform::TextLabel& txt_pBolivares,
                                       platform::TextLabel& txt_pExperiencia);
    static void mtd_EstablecerResolucionPantalla(enum_ResolucionPantalla enum_xResolucionPantalla);

    // ---- 3. Money ------------------------------------------------------------------------------
    // Every change of money goes through here: the balance saturates at the 32-bit limits.
    static std::int32_t saturated_sum(std::int32_t int_pSaldo, std::int64_t int_pCambio);
    // Changes the current profile's money; does not save.
    static void change_money(std::int64_t int_pCambio);

    // ---- 4. Cars -------------------------------------------------------------------------------
    static std::vector<cls_GeneralDataModel::cls_Carro> mtd_ObtenerCarros(std::string_view str_pCod,
                                                                          enum_CmdBusqueda enum_pCmdBusqueda);
    static std::vector<cls_GeneralDataModel::cls_Carro> mtd_Obtener_CarrosParaVender(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);

    // ---- 5. Performance stages -----------------------------------------------------------------
    // The three curve keys of a stage pair: all zero for an unknown acceleration word; throws
    // std::invalid_argument for a power word the list has no records for.
    static cls_GeneralDataModel::cls_CodGrafPotenciaAceleracion mtd_Obtener_PotenciaAceleracion(
        const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& lst_pPotenciaAceleracionCarroBase,
        std::string_view str_pPotencia, std::string_view str_pAceleracion);
    // Throws std::invalid_argument for a car or power stage without tuning rows.
    static std::int32_t mtd_Obtener_PotenciaAceleracion_Kms(std::string_view str_pCodCarro,
                                                            std::string_view str_pCodPower);
    static float mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(std::string_view str_pCodCarro,
                                                                    std::string_view str_pCodPower);
    static float mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(std::string_view str_pCodCarro,
                                                                       std::string_view str_pCodAceleration);
    static float mtd_Obtener_TopSpeed_Porcentual(float flt_pPorcentajeAceleracion,
                                                 float flt_pPorcentajePotencia);
    // Stage number of a stage word: "uno" 1, "dos" 2, "tres" 3, anything else (absent too) 0.
    static int stage_number(const std::optional<std::string>& str_pEtapa);

    // ---- 6. Seasons, events and circuits -------------------------------------------------------
    static std::vector<cls_GeneralDataModel::cls_Temporada> mtd_Obtener_Temporadas(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);
    // Draws the robot colours anew on every call (through the platform's random source).
    static std::vector<cls_GeneralDataModel::cls_Evento> mtd_Obtener_Eventos(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);
    static std::vector<cls_GeneralDataModel::cls_Circuito> mtd_Obtener_Circuitos(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);

    // ---- 7. Robot cars -------------------------------------------------------------------------
    static std::vector<cls_GeneralDataModel::cls_CarroRobot> mtd_ObtenerCarrosRobots(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);

    // ---- 8. Paints, rims and body kits ---------------------------------------------------------
    static std::vector<cls_GeneralDataModel::cls_Carros_Colores> mtd_Obtener_ColoresCarro(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);
    static std::vector<cls_GeneralDataModel::cls_Carros_Rines> mtd_Obtener_RinesCarro(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);
    static std::vector<cls_GeneralDataModel::cls_Carro> mtd_Obtener_KitCarroceria(
        std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda);
    // A random paint of a family: the prefix and a digit from a draw in [0.1, 0.6].
    static std::string mtd_Obtener_ValorColorAleatorio(std::string_view str_pPrefijo);
    // The digit for a draw r: the integer part of 10 x r in single precision.
    static int colour_digit(float flt_pSorteo);

    // ---- 9. Garage -----------------------------------------------------------------------------
    using lst_RefVehiculos =
        std::vector<std::reference_wrapper<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos>>;
    // What the owned-car query returns: with ID a new list of references to the matching records
    // (they dangle once a car is added to or removed from the garage); with any other command the
    // profile's own list itself, so that removing from it removes the car from the profile.
    class OwnedCars {
      public:
        using Car = cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
        using value_type = std::reference_wrapper<Car>;

        static OwnedCars live(std::vector<Car>& list) { return OwnedCars(&list, {}); }
        static OwnedCars matches(lst_RefVehiculos refs) { return OwnedCars(nullptr, std::move(refs)); }

        bool is_live() const { return live_ != nullptr; }
        // The profile's list; only for a live result.
        std::vector<Car>& live_list() const;
        std::size_t size() const { return live_ != nullptr ? live_->size() : refs_.size(); }
        bool empty() const { return size() == 0; }
        value_type operator[](std::size_t i) const { return live_ != nullptr ? value_type((*live_)[i]) : refs_[i]; }
        value_type front() const { return (*this)[0]; }
        // Removes the i-th entry: from the profile itself when the result is live.
        void erase(std::size_t i);

        class iterator {
          public:
            iterator(const OwnedCars* list, std::size_t i) : list_(list), i_(i) {}
            value_type operator*() const { return (*list_)[i_]; }
            iterator& operator++() {
                ++i_;
                return *this;
            }
            bool operator==(const iterator& other) const { return i_ == other.i_; }

          private:
            const OwnedCars* list_;
            std::size_t i_;
        };
        iterator begin() const { return iterator(this, 0); }
        iterator end() const { return iterator(this, size()); }

      private:
        OwnedCars(std::vector<Car>* live, lst_RefVehiculos refs) : live_(live), refs_(std::move(refs)) {}
        std::vector<Car>* live_;  // not owning: the profile holds the list
        lst_RefVehiculos refs_;
    };
    static OwnedCars mtd_Obtener_VehiculosJugadorActual(std::string_view str_pCod,
                                                        enum_CmdBusqueda enum_pCmdBusqueda);
    // The profile's own list of owned cars.
    static std::vector<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos>& player_cars();
    static void mtd_Actualizar_VehiculosJugadorActual(
        const cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos& obj_pCarro);
    static bool mtd_Verificar_SiProductoComprado(std::string_view str_pCodCarro,
                                                 std::string_view str_pCodProducto,
                                                 enum_CmdBusquedaTipoProducto enum_pCmdBusquedaTipoProducto);
    static void mtd_Guardar_ProductoComprado(std::string_view str_pCodCarro,
                                             std::string_view str_pCodProducto,
                                             enum_CmdBusquedaTipoProducto enum_pCmdBusquedaTipoProducto);
    static std::int32_t mtd_Obtener_CostoMantenimiento(std::string_view str_pCodigoCarro);
    static void mtd_AplicarMantenimiento(
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos& obj_pCarroActual);
    static void mtd_Obtener_PrecioVentaCarroSeleccionado(std::string_view str_pCodigoCarro,
                                                         std::int32_t& int_pBaseCarro,
                                                         std::int32_t& int_pGananciaCarro,
                                                         std::int32_t& int_pPorcentajeGanancia,
                                                         std::int32_t& int_pTotalMonto);
    static void mtd_EjecutarVenta_VehiculosJugadorActual(std::string_view str_pCodigoCarro);
    static void mtd_Actualizar_EventosJugados(cls_GeneralDataModel::cls_Jugador_EventosJugados obj_pDatos);
    static std::optional<cls_GeneralDataModel::cls_Jugador_EventosJugados> mtd_Obtener_EventoJugado(
        std::string_view str_pTemporada, std::string_view str_pEvento);

    // ---- 10. Race earnings and experience ------------------------------------------------------
    struct EarningsTexts {
        std::string txt_pPagoSegunLugar;
        std::string txt_pValor_PagoSegunLugar;
        std::string txt_pValor_RecompensaBase;
        std::string txt_pValor_Desempenio;
        std::string txt_pValor_BonoSorpresa;
        std::string txt_pTotalGanancias;
    };
    struct ExperienceTexts {
        std::string txt_pXPGanado;
        std::string txt_pUltMejorTiempo;
    };
    // Computes, pays and saves the earnings of the last race; returns the texts of its labels.
    static EarningsTexts mtd_Calcular_GananciasCarreras();
    static void mtd_Calcular_GananciasCarreras(platform::TextLabel& txt_pPagoSegunLugar,
                                               platform::TextLabel& txt_pValor_PagoSegunLugar,
                                               platform::TextLabel& txt_pValor_RecompensaBase,
                                               platform::TextLabel& txt_pValor_Desempenio,
                                               platform::TextLabel& txt_pValor_BonoSorpresa,
                                               platform::TextLabel& txt_pTotalGanancias);
    // Applies the experience rule and the event record of the last race; returns its label texts.
    static ExperienceTexts mtd_Calcular_ExperienciaCarreras();
    static void mtd_Calcular_ExperienciaCarreras(platform::TextLabel& txt_pXPGanado,
                                                 platform::TextLabel& txt_pUltMejorTiempo);
    // Seconds of a race-clock text "m:s"; 0 when absent or empty. Throws std::invalid_argument
    // for a text that is not two decimal numbers joined by ":".
    static std::int64_t seconds_left(const std::optional<std::string>& str_pTiempo);
    // The surprise bonus for a draw r in [0.1, 0.9]: r x 1000 in single precision, truncated.
    static std::int32_t surprise_bonus(float flt_pSorteo);

    // ---- 11. Vehicle assembly ------------------------------------------------------------------
    // A car code becomes a car in the current scene: the template is loaded from the resources,
    // placed at a marker object and dressed with the paint, glass and rim materials the player
    // chose (or the catalogue's first options). Every build destroys the object the reference held
    // and leaves the new one in it; the engine is the marker's. The car builds check their lookups
    // and the template path before anything is destroyed, so one that fails on bad input leaves the
    // scene as it was; a template that lacks a named child throws after its half-built instance has
    // been destroyed again.

    // Name of every drivable and showroom car the builds make.
    static constexpr std::string_view vehicle_name = "Vehiculo_User";
    static constexpr std::string_view shadow_projector_material = "Material/ProyectorSombraVehiculos";

    // The drivable car of a race. `bol_pCarroAsignado`: a car the event lends, dressed with the
    // catalogue's colour 1 and rim 1; otherwise the player's owned record of the car gives them.
    // Throws std::invalid_argument for a car code the catalogue lacks or an own car not owned,
    // std::logic_error when the tyre-mark table was never filled, platform::ResourceError for a
    // path nobody registered and std::runtime_error naming a missing child of the template.
    static void mtd_CargarCarroSeleccionado(obj_ObjetoEscenaRef& obj_pCarroSeleccionado,
                                            platform::SceneObject& obj_pPosicionCarroShow,
                                            std::string_view str_pCodCarroSeleccionado,
                                            bool bol_pCarroAsignado);

    // The showroom model of a car the player drives or is lent; colours as the drivable build.
    static void mtd_CargarCarroSeleccionado_VistaCarro(obj_ObjetoEscenaRef& obj_pCarroSeleccionado,
                                                       platform::SceneObject& obj_pPosicionCarroShow,
                                                       std::string_view str_pCodCarroSeleccionado,
                                                       bool bol_pCarroAsignado);

    // The showroom model of a car on sale: template of the catalogue car with that record's code,
    // colour 1 and rim 1 of the record passed.
    static void mtd_CargarCarroSeleccionado_MercadoCarro(
        obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
        const cls_GeneralDataModel::cls_Carro& obj_pDatosCarro);

    // The body-kit preview: the kit record's template as it is, under the template's own name. A
    // code that finds only the "-" placeholder builds nothing (the reference keeps what it held).
    static void mtd_CargarKitCarroceria(obj_ObjetoEscenaRef& obj_pKitCarroceria,
                                        platform::SceneObject& obj_pPosicionCarroShow,
                                        std::string_view str_pCodCarroSeleccionado);

    // The game state keeps scene objects as obj_ObjetoEscenaRef; these translate to and from the
    // engine's handles. A reference to an object that is gone (or being destroyed) gives nullptr.
    static obj_ObjetoEscenaRef ref_of_object(const platform::SceneObject& obj_pObjeto);
    static platform::SceneObject* object_of_ref(platform::Engine& obj_pMotor,
                                                  const obj_ObjetoEscenaRef& obj_pRef);

    // ---- 12. Profile upload --------------------------------------------------------------------
    // Turns a raw status reply of the web service into cls_ControlGeneral's upload state and status
    // record: no bytes, a reply that is no status object, or a status other than "OK" give NO_HAY.
    // Defined in the online module; only code that links it may call it.
    static void mtd_RespuestaConexInternet(std::vector<std::uint8_t>& byte_pRespuesta);
};
