/*
 * Keeps the current player's profile and the last race results in static members, and reaches the
 * engine through one bound services pointer. Saving, text formatting and screen setup all obtain
 * that pointer from mtd_Plataforma(), so mtd_EnlazarPlataforma has to be called first. Rules edit
 * the profile in memory and then call mtd_Actualizar_InfoUsuario to write it out as a whole.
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
platform::Services* g_plataforma = nullptr;
}  // namespace

// Leaves the bound platform alone and does not touch the saved file, so a stored profile survives
// until the next save.
void cls_LogicaNegocio::mtd_RestablecerValoresIniciales() {
    g_obj_InfoUsuarioActual = {};
    g_intUltima_TotalMonedasGanadas = 0;
    g_intUltima_EntregarRecompensa = false;
    g_TipoMarcaNeumatico.clear();
}

// The caller keeps ownership and must keep the object alive until mtd_DesenlazarPlataforma or a
// new binding.
void cls_LogicaNegocio::mtd_EnlazarPlataforma(platform::Services& obj_pServicios) {
    g_plataforma = &obj_pServicios;
}

void cls_LogicaNegocio::mtd_DesenlazarPlataforma() {
    g_plataforma = nullptr;
}

// Lets a caller test for a platform without risking the abort in mtd_Plataforma().
bool cls_LogicaNegocio::mtd_PlataformaEnlazada() {
    return g_plataforma != nullptr;
}

platform::Services& cls_LogicaNegocio::mtd_Plataforma() {
    if (g_plataforma == nullptr) {
        // Kept in release builds too: going on would dereference nothing.
        std::fputs(
            "cls_LogicaNegocio::mtd_Plataforma: no platform bound; call mtd_EnlazarPlataforma(services) "
            "before any game service\n",
            stderr);
        std::abort();
    }
    return *g_plataforma;
}

// The reference points into the platform's settings, so it should not be kept after the services
// are gone.
const std::string& cls_LogicaNegocio::mtd_IdAnuncioRecompensa() {
    return mtd_Plataforma().settings().ads_rewarded_unit_id;
}

// Changes made through this reference affect the shared profile immediately but reach storage only
// with a save.
cls_Jugador_InfoUsuario& cls_LogicaNegocio::mtd_UsuarioActual() {
    return g_obj_InfoUsuarioActual;
}

void cls_LogicaNegocio::mtd_Actualizar_InfoUsuario() {
    platform::Services& plataforma = mtd_Plataforma();
    // Read from the settings on each save; when it is empty, the default phrase is used in its
    // place.
    const std::string& frase = plataforma.settings().save_pass_phrase;
    cls_Persistencia persistencia(plataforma.device().persistent_data_path(),
                                  frase.empty() ? cls_Persistencia::mtd_FraseClavePredeterminada() : frase);
    // Always passes the whole profile, so one call covers any number of edits made before it.
    save_report::save_and_report(persistencia, g_obj_InfoUsuarioActual);
}

// Builds the texts without needing any label, which keeps the formatting separate from the display
// step below.
cls_LogicaNegocio::cls_TextosInfoUsuario cls_LogicaNegocio::mtd_TextosInfoUsuario() {
    const platform::Culture& cultura = mtd_Plataforma().culture();
    return {"$ " + cultura.format_n(g_obj_InfoUsuarioActual.prd_bolivares),
            std::to_string(g_obj_InfoUsuarioActual.prd_experiencia)};
}

void cls_LogicaNegocio::mtd_MostrarInfoUsuario(platform::TextLabel& txt_pBolivares,
                                               platform::TextLabel& txt_pExperiencia) {
    cls_TextosInfoUsuario textos = mtd_TextosInfoUsuario();
    // The strings are moved out of the local struct, which is not read again afterwards.
    txt_pBolivares.set_text(std::move(textos.txt_pBolivares));
    txt_pExperiencia.set_text(std::move(textos.txt_pExperiencia));
}

void cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(enum_ResolucionPantalla enum_xResolucionPantalla) {
    platform::Screen& pantalla = mtd_Plataforma().screen();
    pantalla.set_vsync_count(0);
    pantalla.set_target_frame_rate(30);
    // Only the size differs between the cases; each one passes the same last two arguments, true
    // and 30.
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
