/*
 * Holds the storage of the run-wide state that screens share, and the reset that returns it to its
 * starting point. Each global gets its start value twice, once in its definition and once in
 * reset_to_start_values(). A global added or changed here needs the same edit in both places, or a
 * reset run would begin differently from a fresh one.
 */
#include "rules/cls_ControlGeneral.h"

#include "rules/save_failure.h"

std::string cls_ControlGeneral::g_str_CodEventoActual;
cls_GeneralDataModel::cls_Evento cls_ControlGeneral::g_objEventoActual;
cls_ControlGeneral::enum_TipoJuegoSeleccionado cls_ControlGeneral::prd_TipoJuegoSeleccionado{};
std::string cls_ControlGeneral::g_str_ScreenMercadoCarro_PantallaPadre;
std::string cls_ControlGeneral::g_str_ScreenSettings_PantallaPadre;
std::string cls_ControlGeneral::g_str_ScreenAbout_PantallaPadre;
bool cls_ControlGeneral::g_bol_GanoCarreraAnterior = false;
std::int32_t cls_ControlGeneral::g_int_PosicionAnterior = 0;
std::optional<std::string> cls_ControlGeneral::g_str_MejorVuelta;
std::optional<std::string> cls_ControlGeneral::g_str_TiempoRestante;
obj_ObjetoEscenaRef cls_ControlGeneral::g_objFisicoCarroSeleccionado;
std::int32_t cls_ControlGeneral::g_int_KmsHMaximo_CarroActual = 1;
cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras
    cls_ControlGeneral::g_enum_CarroActual_TipoParticipacionCarreras{};
// Not knowing is a state of its own, separate from NO_HAY, which an empty or failed reply gives.
cls_ControlGeneral::enum_HayConexInternet cls_ControlGeneral::g_HayConexInternet =
    cls_ControlGeneral::enum_HayConexInternet::SE_DESCONECE;
DatosServidorConexInicial cls_ControlGeneral::g_obj_DatosServConexInicial;
bool cls_ControlGeneral::g_bol_VerVideoAdsGet1500 = false;
bool cls_ControlGeneral::g_bol_MostrarCalificarApp = true;
bool cls_ControlGeneral::g_bol_MostrarPremioHoy = true;
bool cls_ControlGeneral::unreadable_profile_recovered = false;
std::string cls_ControlGeneral::unreadable_profile_kept_as;

void cls_ControlGeneral::reset_to_start_values() {
    // The save report keeps its state outside this class, so it is reset here to let one call
    // cover both.
    save_report::reset_save_report();
    g_str_CodEventoActual.clear();
    // Replaces the whole event, so segment flags changed during a race do not carry over.
    g_objEventoActual = {};
    // EVENTOS is 0, the same value the empty braces give in the definition.
    prd_TipoJuegoSeleccionado = enum_TipoJuegoSeleccionado::EVENTOS;
    g_str_ScreenMercadoCarro_PantallaPadre.clear();
    g_str_ScreenSettings_PantallaPadre.clear();
    g_str_ScreenAbout_PantallaPadre.clear();
    g_bol_GanoCarreraAnterior = false;
    g_int_PosicionAnterior = 0;
    // Leaves the lap and the time absent, which is distinct from holding an empty text.
    g_str_MejorVuelta.reset();
    g_str_TiempoRestante.reset();
    g_objFisicoCarroSeleccionado = {};
    g_int_KmsHMaximo_CarroActual = 1;
    g_enum_CarroActual_TipoParticipacionCarreras =
        cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO;
    g_HayConexInternet = enum_HayConexInternet::SE_DESCONECE;
    g_obj_DatosServConexInicial = {};
    g_bol_VerVideoAdsGet1500 = false;
    g_bol_MostrarCalificarApp = true;
    g_bol_MostrarPremioHoy = true;
    // The flag and the kept name belong together and are cleared as a pair. A reset must come
    // before the profile is loaded, since a later one would drop the notice the main screen has
    // yet to show.
    unreadable_profile_recovered = false;
    unreadable_profile_kept_as.clear();
}
