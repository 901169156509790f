#pragma once
// Run-wide state that lives across screens: current season and event, the screens to return to,
// the player's car object, the outcome of the last race, the upload state and the notice flags.
// None of it is saved; every run starts from the values set in cls_ControlGeneral.cpp.
#include <cstdint>
#include <optional>
#include <string>

#include "data/cls_GeneralDataModel.h"
#include "rules/scene_object_ref.h"

// What the game's web service answers at connection.
struct DatosServidorConexInicial {
    std::optional<std::string> prd_Estado;
    std::optional<std::string> prd_Semilla;
};

class cls_ControlGeneral {
  public:
    enum class enum_HayConexInternet : std::int32_t { SI_HAY = 0, NO_HAY = 1, SE_DESCONECE = 2, LISTO = 3 };
    enum class enum_TipoJuegoSeleccionado : std::int32_t { EVENTOS = 0, FREERACE = 1 };

    static inline const std::string g_str_VersionActual = "v. 1.1.F";
    static inline const std::string g_str_CodTemporadaActual = "T001";

    static std::string g_str_CodEventoActual;
    // The one owner of the current event: the segment race changes the flags of its segments here.
    static cls_GeneralDataModel::cls_Evento g_objEventoActual;
    static enum_TipoJuegoSeleccionado prd_TipoJuegoSeleccionado;
    static std::string g_str_ScreenMercadoCarro_PantallaPadre;
    static std::string g_str_ScreenSettings_PantallaPadre;
    static std::string g_str_ScreenAbout_PantallaPadre;
    static bool g_bol_GanoCarreraAnterior;
    static std::int32_t g_int_PosicionAnterior;
    static std::optional<std::string> g_str_MejorVuelta;
    static std::optional<std::string> g_str_TiempoRestante;
    static obj_ObjetoEscenaRef g_objFisicoCarroSeleccionado;
    static std::int32_t g_int_KmsHMaximo_CarroActual;
    static cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras g_enum_CarroActual_TipoParticipacionCarreras;
    static enum_HayConexInternet g_HayConexInternet;
    static DatosServidorConexInicial g_obj_DatosServConexInicial;
    static bool g_bol_VerVideoAdsGet1500;
    static bool g_bol_MostrarCalificarApp;
    static bool g_bol_MostrarPremioHoy;
    // Start-up found a save file it could not read, kept it aside and began a new profile;
    // the main screen tells the player.
    static bool unreadable_profile_recovered;
    // Where start-up kept the unreadable save file; empty when nothing was kept.
    static std::string unreadable_profile_kept_as;

    // Puts every global back to its start-of-run value (the run's class initialisation uses it too).
    static void reset_to_start_values();
};
