/*
 * Holds the player state that the game rules share, and the pointer to the engine's services
 * through which that state is saved and shown. bind_platform must run before anything that saves,
 * formats texts or sets the screen, because those calls go through platform_services(), which
 * aborts when nothing is bound. The profile itself can be read and changed without a platform, and
 * changes stay in memory until mtd_Actualizar_InfoUsuario writes them.
 */
#include <cstdio>
#include <cstdlib>

#include "persistence/cls_Persistencia.h"
#include "platform/format/culture.h"
#include "platform/services.h"
#include "platform/ui/text_label.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/save_failure.h"

using cls_GeneralDataModel::cls_Jugador_InfoUsuario;

cls_Jugador_InfoUsuario cls_LogicaNegocio::g_obj_InfoUsuarioActual;
std::int32_t cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas = 0;
bool cls_LogicaNegocio::g_intUltima_EntregarRecompensa = false;
std::map<cls_LogicaNegocio::enum_TipoMarcaNeumatico, std::string> cls_LogicaNegocio::g_TipoMarcaNeumatico;

namespace {
// The engine's services; bound once by the engine (or by a test), never owned here.
platform::Services* platform_services_ = nullptr;
}  // namespace

// Resets memory only: nothing is saved, and the platform binding stays as it is.
void cls_LogicaNegocio::reset_to_start_values() {
    g_obj_InfoUsuarioActual = {};
    g_intUltima_TotalMonedasGanadas = 0;
    g_intUltima_EntregarRecompensa = false;
    g_TipoMarcaNeumatico.clear();
}

// Keeps just the address, so the services object must outlive the binding. A second call replaces
// the first.
void cls_LogicaNegocio::bind_platform(platform::Services& obj_pServicios) {
    platform_services_ = &obj_pServicios;
}

void cls_LogicaNegocio::unbind_platform() {
    platform_services_ = nullptr;
}

bool cls_LogicaNegocio::platform_bound() {
    return platform_services_ != nullptr;
}

platform::Services& cls_LogicaNegocio::platform_services() {
    if (platform_services_ == nullptr) {
        // Kept in release builds too: going on would dereference nothing.
        std::fputs(
            "cls_LogicaNegocio::platform_services: no platform bound; call bind_platform(services) "
            "before any game service\n",
            stderr);
        std::abort();
    }
    return *platform_services_;
}

const std::string& cls_LogicaNegocio::rewarded_ad_unit_id() {
    return platform_services().settings().ads_rewarded_unit_id;
}

// Hands out the live profile, not a copy, so edits through the reference are what the next save
// writes.
cls_Jugador_InfoUsuario& cls_LogicaNegocio::mtd_UsuarioActual() {
    return g_obj_InfoUsuarioActual;
}

void cls_LogicaNegocio::mtd_Actualizar_InfoUsuario() {
    platform::Services& plataforma = platform_services();
    const std::string& frase = plataforma.settings().save_pass_phrase;
    // An empty phrase in the settings selects the built-in default. The persistence object is
    // built anew for each save, so a changed path or phrase applies from the next one.
    cls_Persistencia persistencia(plataforma.device().persistent_data_path(),
                                  frase.empty() ? cls_Persistencia::default_pass_phrase() : frase);
    save_report::save_and_report(persistencia, g_obj_InfoUsuarioActual);
}

cls_LogicaNegocio::ProfileTexts cls_LogicaNegocio::profile_texts() {
    const platform::Culture& cultura = platform_services().culture();
    // Money is formatted by the bound culture, while experience is plain digits from
    // std::to_string.
    return {"$ " + cultura.format_n(g_obj_InfoUsuarioActual.prd_bolivares),
            std::to_string(g_obj_InfoUsuarioActual.prd_experiencia)};
}

void cls_LogicaNegocio::mtd_MostrarInfoUsuario(platform::TextLabel& txt_pBolivares,
                                               platform::TextLabel& txt_pExperiencia) {
    ProfileTexts textos = profile_texts();
    txt_pBolivares.set_text(std::move(textos.txt_pBolivares));
    txt_pExperiencia.set_text(std::move(textos.txt_pExperiencia));
}

void cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(enum_ResolucionPantalla enum_xResolucionPantalla) {
    platform::Screen& pantalla = platform_services().screen();
    // Vsync and the 30 frames per second target are set before the switch, so they apply whichever
    // resolution is chosen.
    pantalla.set_vsync_count(0);
    pantalla.set_target_frame_rate(30);
    switch (enum_xResolucionPantalla) {
        case enum_ResolucionPantalla::_800x480:
            pantalla.set_resolution(800, 480, true, 30);
            break;
        case enum_ResolucionPantalla::_1024x600:
            pantalla.set_resolution(1024, 600, true, 30);
            break;
        case enum_ResolucionPantalla::_1280x720:
            pantalla.set_resolution(1280, 720, true, 30);
            break;
    }
}
