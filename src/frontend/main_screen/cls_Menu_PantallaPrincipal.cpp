/*
 * Runs the main menu around one shared value, the connection state in cls_ControlGeneral. on_start
 * begins the profile upload when none has been accepted, and on_update polls the state until it
 * settles, switching the connecting and error panels and the master volume to match. The pop-ups
 * form a chain: the new-features notice holds back the daily prize and the rating prompt until it
 * is accepted, and without that notice both are considered at once. Rewards follow a fixed order:
 * the profile and the money change first, then one save covers both, then the money and experience
 * labels are refreshed.
 */
#include "frontend/main_screen/cls_Menu_PantallaPrincipal.h"

#include <charconv>

#include "frontend/common/screen_common.h"
#include "platform/ads/ads_sdk.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/format/culture.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/cls_MusicaFondoContinua.h"
#include "rules/save_failure.h"

using CG = cls_ControlGeneral;
using Conexion = cls_ControlGeneral::enum_HayConexInternet;
using screens::show;

namespace {

// Returns a reference to the shared profile, so a write through it changes the current player at
// once; the methods here follow such writes with mtd_Actualizar_InfoUsuario.
cls_GeneralDataModel::cls_Jugador_InfoUsuario& perfil() {
    return cls_LogicaNegocio::g_obj_InfoUsuarioActual;
}

// The prize date is stored and compared as this text, so a change of format would make a date
// already stored look like another day.
std::string hoy() {
    auto& plataforma = cls_LogicaNegocio::platform_services();
    return platform::Culture::format_date(plataforma.device().today());
}

}  // namespace

void cls_Menu_PantallaPrincipal::reset_run_state() {
    ads_initialised = false;
    g_bol_NoVerificarConexServidor = false;
}

// The scene reaches fields and operations by these strings, so renaming a member does not rename
// its binding. mtd_ConectarseServidor is bound as well as called from on_start, which lets the
// scene start a new attempt.
void cls_Menu_PantallaPrincipal::bindings(platform::Bindings<cls_Menu_PantallaPrincipal>& b) {
    using C = cls_Menu_PantallaPrincipal;
    b.field("g_panel_ConectandoServidor", &C::g_panel_ConectandoServidor)
        .field("g_panel_ErrorNotConnectServer", &C::g_panel_ErrorNotConnectServer)
        .field("g_obj_MusicaFondoPrincipal", &C::g_obj_MusicaFondoPrincipal)
        .field("g_panel_CalificarApp", &C::g_panel_CalificarApp)
        .field("g_panel_PremioDiarioApp", &C::g_panel_PremioDiarioApp)
        .field("g_panel_PremioDiarioGanancia", &C::g_panel_PremioDiarioGanancia)
        .field("g_panel_AvisarNuevasCaracteristicas", &C::g_panel_AvisarNuevasCaracteristicas)
        .field("g_text_PremioDiarioGanancia_OpcionElegida", &C::g_text_PremioDiarioGanancia_OpcionElegida)
        .field("g_text_PremioDiarioGanancia_MontoGanado", &C::g_text_PremioDiarioGanancia_MontoGanado)
        .field("g_lblVersion", &C::g_lblVersion)
        .field("recovery_notice", &C::recovery_notice)
        .field("recovery_text", &C::recovery_text)
        .field("save_failure_notice", &C::save_failure_notice)
        .field("save_failure_text", &C::save_failure_text)
        .field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("backdrop_map", &C::backdrop_map)
        .operation("mtd_Boton_Play", &C::mtd_Boton_Play)
        .operation("mtd_Boton_FreeRace", &C::mtd_Boton_FreeRace)
        .operation("mtd_Boton_Settings", &C::mtd_Boton_Settings)
        .operation("mtd_Boton_About", &C::mtd_Boton_About)
        .operation("open_shop", &C::open_shop)
        .operation("mtd_Boton_SalirJuego", &C::mtd_Boton_SalirJuego)
        .operation("mtd_Boton_Aceptar_AvisarNuevasCaracteristicas",
                   &C::mtd_Boton_Aceptar_AvisarNuevasCaracteristicas)
        .operation("mtd_Boton_PremioDiario_NoAhora", &C::mtd_Boton_PremioDiario_NoAhora)
        .operation("mtd_Boton_Premio_01", &C::mtd_Boton_Premio_01)
        .operation("mtd_Boton_Premio_02", &C::mtd_Boton_Premio_02)
        .operation("mtd_Boton_Premio_03", &C::mtd_Boton_Premio_03)
        .operation("mtd_Boton_PremioDiarioGanancia_Aceptar", &C::mtd_Boton_PremioDiarioGanancia_Aceptar)
        .operation("mtd_Boton_CalificarApp_NoAhora", &C::mtd_Boton_CalificarApp_NoAhora)
        .operation("mtd_Boton_CalificarApp_Aceptar", &C::mtd_Boton_CalificarApp_Aceptar)
        .operation("mtd_ConectarseServidor", &C::mtd_ConectarseServidor)
        .operation("dismiss_recovery_notice", &C::dismiss_recovery_notice)
        .operation("dismiss_save_failure_notice", &C::dismiss_save_failure_notice);
}

// The order matters: the profile must be loaded before its language can be applied, and the
// language must be applied before the scene is translated.
void cls_Menu_PantallaPrincipal::on_create() {
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    adopt_run_music();
    // The map stays as faint as the layout tints it.
    if (platform::Image* map = backdrop_map.get();
        map != nullptr && engine().resources().has_picture("screens/maps/X004")) {
        // Replaced only when the resource exists; otherwise the picture set in the layout stays.
        map->picture = "screens/maps/X004";
    }
    // Start-up has just said which language the player reads.
    screens::apply_profile_language();
    screens::translate_scene(*this);
}

// Keeps a single music object across screens. With no instance yet, this screen's object gets the
// component; with one already there, this screen's object is destroyed, unless it is that very
// instance.
void cls_Menu_PantallaPrincipal::adopt_run_music() {
    platform::SceneObject* own = screens::object_of(*this, g_obj_MusicaFondoPrincipal);
    if (own == nullptr) {
        return;
    }
    if (cls_MusicaFondoContinua* instancia = cls_MusicaFondoContinua::Instancia()) {
        // The music of an earlier screen plays on; this screen's copy goes.
        if (&instancia->owner() != own) {
            // Retargeted before the destroy, so that mtd_VerificarConexServerRemoto later finds
            // the surviving object and can start its audio source.
            g_obj_MusicaFondoPrincipal = instancia->owner().handle();
            own->destroy();
        }
        return;
    }
    own->add<cls_MusicaFondoContinua>();
}

void cls_Menu_PantallaPrincipal::on_start() {
    screens::set_text(g_lblVersion, CG::g_str_VersionActual);
    auto& servicios = engine().services();
    // The flag is static and outlives this screen, so coming back to the menu does not initialise
    // the adverts again.
    if (!ads_initialised) {
        servicios.ads().initialize(servicios.settings().ads_application_id);
        ads_initialised = true;
    }
    // LISTO skips this block, so a return to the menu after an accepted upload sends nothing,
    // while a failed attempt (NO_HAY) is tried again on the next visit.
    if (CG::g_HayConexInternet == Conexion::SE_DESCONECE || CG::g_HayConexInternet == Conexion::NO_HAY) {
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        mtd_ConectarseServidor();
    }
    // The flag stays set until dismiss_recovery_notice clears it, so the notice comes back on each
    // visit to this screen until the player closes it.
    const bool recovered = CG::unreadable_profile_recovered;
    show(*this, recovery_notice, recovered);
    if (recovered) {
        screens::set_text(recovery_text,
                          screens::tr_format("main.recovered", {CG::unreadable_profile_kept_as}));
    }
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    mtd_AvisarNuevasCaracteristicas();
}

// Save failures are checked every frame, because a save can fail at any time; the connection check
// stops once its outcome has been handled.
void cls_Menu_PantallaPrincipal::on_update() {
    show_save_failure();
    if (!g_bol_NoVerificarConexServidor) {
        mtd_VerificarConexServerRemoto();
    }
}

void cls_Menu_PantallaPrincipal::mtd_Boton_Play() {
    engine().load_scene("screen_Eventos");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_FreeRace() {
    engine().load_scene("screen_FreeRace");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_Settings() {
    // Set before the load, so the new scene can tell which screen it was opened from.
    CG::g_str_ScreenSettings_PantallaPadre = "screen_Principal";
    engine().load_scene("screen_Settings");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_About() {
    CG::g_str_ScreenAbout_PantallaPadre = "screen_Principal";
    engine().load_scene("screen_About");
}

void cls_Menu_PantallaPrincipal::open_shop() {
    engine().load_scene("screen_Shop");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_SalirJuego() {
    engine().services().device().quit();
}

// Resumes the chain that mtd_AvisarNuevasCaracteristicas broke off when it showed the notice.
void cls_Menu_PantallaPrincipal::mtd_Boton_Aceptar_AvisarNuevasCaracteristicas() {
    show(*this, g_panel_AvisarNuevasCaracteristicas, false);
    mtd_ActivarPremiosDiarios();
    mtd_ActivarCalificarApp();
}

// Only the run-wide flag changes. No prize date is written, so the profile still counts today's
// prize as not handed out.
void cls_Menu_PantallaPrincipal::mtd_Boton_PremioDiario_NoAhora() {
    CG::g_bol_MostrarPremioHoy = false;
    show(*this, g_panel_PremioDiarioApp, false);
}

// The choice panel closes first, since mtd_CalculoPremioDiario opens the winnings panel in its
// place.
void cls_Menu_PantallaPrincipal::mtd_Boton_Premio_01() {
    show(*this, g_panel_PremioDiarioApp, false);
    mtd_CalculoPremioDiario("1");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_Premio_02() {
    show(*this, g_panel_PremioDiarioApp, false);
    mtd_CalculoPremioDiario("2");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_Premio_03() {
    show(*this, g_panel_PremioDiarioApp, false);
    mtd_CalculoPremioDiario("3");
}

void cls_Menu_PantallaPrincipal::mtd_Boton_PremioDiarioGanancia_Aceptar() {
    show(*this, g_panel_PremioDiarioGanancia, false);
}

// prd_CalificoApp stays empty here, so the prompt can appear again once the flag is set again.
void cls_Menu_PantallaPrincipal::mtd_Boton_CalificarApp_NoAhora() {
    CG::g_bol_MostrarCalificarApp = false;
    show(*this, g_panel_CalificarApp, false);
}

void cls_Menu_PantallaPrincipal::mtd_Boton_CalificarApp_Aceptar() {
    CG::g_bol_MostrarCalificarApp = false;
    show(*this, g_panel_CalificarApp, false);
    auto& device = engine().services().device();
    device.open_url("market://details?id=" + device.package_identifier());
    // mtd_ActivarCalificarApp skips a profile where this field is not empty, so the prompt and its
    // reward do not come back for this player.
    perfil().prd_CalificoApp = "SI";
    cls_LogicaNegocio::change_money(85000);
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
}

void cls_Menu_PantallaPrincipal::mtd_ConectarseServidor() {
    show(*this, g_panel_ConectandoServidor, true);
    show(*this, g_panel_ErrorNotConnectServer, false);
    // Switches the polling in on_update back on, which an earlier outcome may have stopped.
    g_bol_NoVerificarConexServidor = false;
    // Must come before the upload starts: with no starter set, mtd_SubirDatosServidor writes
    // NO_HAY at once, and a later reset would wipe out that result.
    CG::g_HayConexInternet = Conexion::SE_DESCONECE;
    mtd_SubirDatosServidor();
}

// Keeps at most one upload running. An earlier routine is stopped first, since both would write to
// the same response buffer.
void cls_Menu_PantallaPrincipal::mtd_SubirDatosServidor() {
    if (upload_ != 0) {
        stop_routine(upload_);
        upload_ = 0;
    }
    if (!upload_starter) {
        CG::g_HayConexInternet = Conexion::NO_HAY;
        return;
    }
    // The routine receives the response buffer by reference, and the buffer is a member of this
    // screen, so the routine must not outlive it. The outcome is read from g_HayConexInternet, not
    // from the routine.
    upload_ = start_routine(upload_starter(engine().services(), perfil(), g_byte_WebRespuesta));
}

// One step of the connection check. SE_DESCONECE keeps the polling going, while NO_HAY and SI_HAY
// are each handled once and then stop it through g_bol_NoVerificarConexServidor.
void cls_Menu_PantallaPrincipal::mtd_VerificarConexServerRemoto() {
    auto& audio = engine().services().audio();
    switch (CG::g_HayConexInternet) {
        case Conexion::SE_DESCONECE:
            if (!screens::shown(*this, g_panel_ConectandoServidor)) {
                show(*this, g_panel_ConectandoServidor, true);
            }
            // The game is muted while the answer is awaited and after a failure; only SI_HAY
            // brings the sound back.
            audio.set_master_volume(0.0f);
            break;
        case Conexion::NO_HAY:
            show(*this, g_panel_ConectandoServidor, false);
            show(*this, g_panel_ErrorNotConnectServer, true);
            g_bol_NoVerificarConexServidor = true;
            audio.set_master_volume(0.0f);
            break;
        case Conexion::SI_HAY: {
            show(*this, g_panel_ConectandoServidor, false);
            show(*this, g_panel_ErrorNotConnectServer, false);
            g_bol_NoVerificarConexServidor = true;
            // Marks the success as handled, so the next on_start neither reloads the profile nor
            // uploads again.
            CG::g_HayConexInternet = Conexion::LISTO;
            if (platform::SceneObject* musica = screens::object_of(*this, g_obj_MusicaFondoPrincipal)) {
                // Music carried over from an earlier screen may already be playing; starting only
                // a silent source keeps it from jumping back to the beginning.
                if (auto* fuente = musica->get<platform::AudioSource>();
                    fuente != nullptr && !fuente->is_playing()) {
                    fuente->play();
                }
            }
            audio.set_master_volume(perfil().prd_Volumen);
            break;
        }
        case Conexion::LISTO:
            break;
    }
}

void cls_Menu_PantallaPrincipal::mtd_AvisarNuevasCaracteristicas() {
    // A missing value reads as empty, which is not "NO", so a profile without this field gets the
    // notice.
    if (perfil().prd_AvisarNuevasCaracteristicas.value_or("") != "NO") {
        show(*this, g_panel_AvisarNuevasCaracteristicas, true);
        // Recorded and saved when the notice is shown, not when it is accepted, so leaving the
        // game with it open does not bring it back next time.
        perfil().prd_AvisarNuevasCaracteristicas = "NO";
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
        return;
    }
    mtd_ActivarPremiosDiarios();
    mtd_ActivarCalificarApp();
}

// Offers the prize when the stored date is empty or differs from today's text. A prize taken today
// leaves both texts equal, so nothing is shown.
void cls_Menu_PantallaPrincipal::mtd_ActivarPremiosDiarios() {
    if (!CG::g_bol_MostrarPremioHoy) {
        return;
    }
    const std::string ultima = perfil().prd_UltimaFechaPremioEntregado.value_or("");
    if (ultima.empty()) {
        // With no earlier prize the flag is cleared as soon as the panel opens. In the branch
        // below it stays set, so the panel can reappear on the next visit until a prize is taken
        // or declined.
        CG::g_bol_MostrarPremioHoy = false;
        show(*this, g_panel_PremioDiarioApp, true);
    } else if (ultima != hoy()) {
        show(*this, g_panel_PremioDiarioApp, true);
    }
}

// The upper limits are inclusive: 19 gives 2500 to 5000, 20 gives 5000 to 8000, 45 still gives
// 8000 to 14000, and 46 gives 14000 to 18000.
cls_Menu_PantallaPrincipal::PrizeRange cls_Menu_PantallaPrincipal::daily_prize_range(
    std::int32_t experience) {
    if (experience < 0) {
        return {0, 0};
    }
    if (experience <= 19) {
        return {2500, 5000};
    }
    if (experience <= 31) {
        return {5000, 8000};
    }
    if (experience <= 45) {
        return {8000, 14000};
    }
    return {14000, 18000};
}

// Draws an amount for each of the three options and pays the one chosen. The date is recorded even
// when the prize is 0, so negative experience also uses up the day.
void cls_Menu_PantallaPrincipal::mtd_CalculoPremioDiario(const std::string& str_pOpcion) {
    const PrizeRange rango = daily_prize_range(perfil().prd_experiencia);
    int montos[3] = {0, 0, 0};
    // The {0, 0} range skips the draw and leaves the three amounts at zero.
    if (rango.high > 0) {
        auto& azar = engine().services().random();
        for (int& monto : montos) {
            // The cast drops the fraction: a draw of 6123.9 pays 6123.
            monto =
                static_cast<int>(azar.range(static_cast<float>(rango.low), static_cast<float>(rango.high)));
        }
    }
    // Stays 0 for an option other than "1", "2" or "3".
    int premio = 0;
    if (str_pOpcion == "1") {
        premio = montos[0];
    } else if (str_pOpcion == "2") {
        premio = montos[1];
    } else if (str_pOpcion == "3") {
        premio = montos[2];
    }
    screens::set_text(g_text_PremioDiarioGanancia_OpcionElegida,
                      screens::tr("main.daily.option") + str_pOpcion);
    screens::set_text(g_text_PremioDiarioGanancia_MontoGanado,
                      screens::tr("main.daily.earned") + screens::money_text(premio));
    show(*this, g_panel_PremioDiarioGanancia, true);
    // This is the date mtd_ActivarPremiosDiarios compares with, so it has to be set before the
    // save below.
    perfil().prd_UltimaFechaPremioEntregado = hoy();
    cls_LogicaNegocio::change_money(premio);
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
}

// The number is read in base 10 and leading zeros do not matter: "008" gives 8 and passes, "007"
// gives 7 and does not. Surrounding blanks are ignored, but "12a" fails because parsing stops
// before the end.
bool cls_Menu_PantallaPrincipal::id_asks_for_rating(const std::string& id) {
    std::size_t a = id.find_first_not_of(" \t\r\n");
    std::size_t b = id.find_last_not_of(" \t\r\n");
    // Covers empty and all-blank ids, for which the offsets below would be meaningless.
    if (a == std::string::npos) {
        return false;
    }
    const char* first = id.data() + a;
    const char* last = id.data() + b + 1;
    // std::from_chars does not accept a leading plus sign, so it is stepped over; a lone "+" then
    // fails to parse.
    if (*first == '+') {
        ++first;
    }
    long long valor = 0;
    const auto [fin, error] = std::from_chars(first, last, valor);
    // The upper limit is the largest 32-bit signed value: 3000000000 fits in valor but is still
    // refused.
    return error == std::errc{} && fin == last && first != last && valor > 7 && valor <= 2147483647LL;
}

void cls_Menu_PantallaPrincipal::mtd_ActivarCalificarApp() {
    const auto& p = perfil();
    // The last two tests also guard the back() call below, which needs a list that exists and has
    // an entry.
    if (!p.prd_CalificoApp.value_or("").empty() || !CG::g_bol_MostrarCalificarApp || !p.prd_EventosJugados ||
        p.prd_EventosJugados->empty()) {
        return;
    }
    const std::string codigo = p.prd_EventosJugados->back().prd_cod_evento.value_or("");
    const auto eventos =
        cls_LogicaNegocio::mtd_Obtener_Eventos(codigo, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    // The lookup may find no event, so the result is tested before front() is used.
    if (!eventos.empty() && id_asks_for_rating(eventos.front().prd_id)) {
        show(*this, g_panel_CalificarApp, true);
    }
}

void cls_Menu_PantallaPrincipal::dismiss_recovery_notice() {
    CG::unreadable_profile_recovered = false;
    show(*this, recovery_notice, false);
}

// Acts only when the pending state and the panel disagree, so the text is set as the notice opens
// and not on every frame.
void cls_Menu_PantallaPrincipal::show_save_failure() {
    const bool pending = save_report::save_failure_notice_pending();
    if (pending == screens::shown(*this, save_failure_notice)) {
        return;
    }
    if (pending) {
        screens::set_text(save_failure_text,
                          screens::tr_format("main.save_failed", {save_report::save_failure().value_or("")}));
    }
    show(*this, save_failure_notice, pending);
}

void cls_Menu_PantallaPrincipal::dismiss_save_failure_notice() {
    // The report must be cleared as well as the panel hidden; otherwise the next on_update would
    // find it still pending and reopen the notice.
    save_report::dismiss_save_failure_notice();
    show(*this, save_failure_notice, false);
}
