/*
 * Builds the season's event cards and handles what the player does with them. on_create translates
 * the layout; on_start then fills the player's labels, makes the cards, sets the page, prices the
 * advert and pays a progress prize if one is due. Choosing an open card stores the event and the
 * game type in cls_ControlGeneral and loads the car view, so the choice passes between scenes
 * through those static members. The profile in cls_LogicaNegocio decides which cards are open,
 * their stars, the advert's coins and the prize.
 */
#include "frontend/event_selection/cls_Menu_SeleccionEvento.h"

#include <algorithm>

#include "frontend/common/event_cards.h"
#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

void cls_Menu_SeleccionEvento::bindings(platform::Bindings<cls_Menu_SeleccionEvento>& b) {
    using C = cls_Menu_SeleccionEvento;
    // Each string is the name a member is bound under, so renaming the C++ member alone leaves the
    // bound name as it is. Helpers called only from this class, such as mtd_Cargar_Eventos, are
    // not registered.
    b.field("g_objHorizontalLayautGroup", &C::g_objHorizontalLayautGroup)
        .field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("page_label", &C::page_label)
        .operation("next_page", &C::next_page)
        .operation("previous_page", &C::previous_page)
        .operation("show_card", &C::show_card)
        .field("g_CaptionBtnVerPublicidad", &C::g_CaptionBtnVerPublicidad)
        .field("g_pnl_PremioPerseverancia", &C::g_pnl_PremioPerseverancia)
        .field("g_txt_ValorPremioPerseverancia", &C::g_txt_ValorPremioPerseverancia)
        .operation("mtd_SeleccionEvento", &C::mtd_SeleccionEvento)
        .operation("mtd_SeleccionEvento_NoDisponible", &C::mtd_SeleccionEvento_NoDisponible)
        .operation("mtd_VerVideoPublicidad", &C::mtd_VerVideoPublicidad)
        .operation("mtd_Boton_Cerrar_PremioPerseverancia", &C::mtd_Boton_Cerrar_PremioPerseverancia)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_FreeRace", &C::mtd_Boton_FreeRace)
        .operation("mtd_Boton_About", &C::mtd_Boton_About)
        .operation("mtd_Boton_Settings", &C::mtd_Boton_Settings)
        .operation("open_shop", &C::open_shop);
}

void cls_Menu_SeleccionEvento::on_create() {
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    // A label without a key is translated by its whole text, so this has to run before
    // mtd_CalculoVerVideoPublicidad appends an amount to the advert caption.
    screens::translate_scene(*this);
}

void cls_Menu_SeleccionEvento::on_start() {
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    mtd_Cargar_Eventos();
    // The cards must exist by now. A step of 0 asks for no page change, and the page label is read
    // only afterwards.
    pages_.turn(*this, g_objHorizontalLayautGroup, 0);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
    mtd_CalculoVerVideoPublicidad();
    mtd_ControlGeneralPremiacionPorAvances();
}

void cls_Menu_SeleccionEvento::mtd_SeleccionEvento(const std::string& str_pCodEvento) {
    // The event is made current before the load is requested, so it is in place when the next
    // scene starts.
    screens::make_current_event(str_pCodEvento);
    mtd_CargarSiguientePantalla();
}

// Closed cards use this as their action, so pressing one does nothing.
void cls_Menu_SeleccionEvento::mtd_SeleccionEvento_NoDisponible() {}

void cls_Menu_SeleccionEvento::mtd_CargarSiguientePantalla() {
    // Free race loads the same scene with FREERACE, so this value is what tells the two routes
    // apart.
    CG::prd_TipoJuegoSeleccionado = CG::enum_TipoJuegoSeleccionado::EVENTOS;
    screens::load_with_overlay(*this, g_objLoading, "screen_VistaCarro");
}

void cls_Menu_SeleccionEvento::mtd_VerVideoPublicidad() {
    CG::g_bol_VerVideoAdsGet1500 = true;
    // The amount was worked out by mtd_CalculoVerVideoPublicidad in on_start, so the coins
    // recorded here match those in the caption.
    cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas = g_intValorMonedasAds;
    engine().load_scene("screen_VerAds");
}

void cls_Menu_SeleccionEvento::mtd_Boton_Cerrar_PremioPerseverancia() {
    screens::show(*this, g_pnl_PremioPerseverancia, false);
}

void cls_Menu_SeleccionEvento::mtd_BotonBack() {
    screens::load_with_overlay(*this, g_objLoading, "screen_Principal");
}

void cls_Menu_SeleccionEvento::mtd_Boton_FreeRace() {
    engine().load_scene("screen_FreeRace");
}

void cls_Menu_SeleccionEvento::mtd_Boton_About() {
    // With this name recorded as the parent, parent_or_main leads back here; a name other than
    // "screen_Eventos" would lead to screen_Principal.
    CG::g_str_ScreenAbout_PantallaPadre = "screen_Eventos";
    screens::load_with_overlay(*this, g_objLoading, "screen_About");
}

void cls_Menu_SeleccionEvento::mtd_Boton_Settings() {
    CG::g_str_ScreenSettings_PantallaPadre = "screen_Eventos";
    screens::load_with_overlay(*this, g_objLoading, "screen_Settings");
}

void cls_Menu_SeleccionEvento::open_shop() {
    screens::load_with_overlay(*this, g_objLoading, "screen_Shop");
}

void cls_Menu_SeleccionEvento::mtd_Cargar_Eventos() {
    const auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    const std::string escena = "screen_Eventos";
    for (const auto& e : cls_LogicaNegocio::mtd_Obtener_Eventos(CG::g_str_CodTemporadaActual, Cmd::ID_BASE)) {
        if (!screens::career_event_open(e, perfil)) {
            platform::SceneObject& card =
                screens::make_card(*this, g_objHorizontalLayautGroup, screens::closed_card_template(escena),
                                   "mtd_SeleccionEvento_NoDisponible", e.prd_cod,
                                   [this] { mtd_SeleccionEvento_NoDisponible(); });
            screens::set_card_picture(card, "Images/Eventos/img_Evento_NoDisponible");
            if (platform::SceneObject* name = card.find("txt_NombreEvento")) {
                if (auto* label = name->get<platform::TextLabel>()) {
                    label->set_text(e.prd_nombre);
                }
            }
            if (platform::SceneObject* reason = card.find("txt_Requisito")) {
                if (auto* label = reason->get<platform::TextLabel>()) {
                    // closed_reason gets true here and false in free race, whose events open by
                    // experience alone.
                    label->set_text(screens::closed_reason(e, perfil, true));
                }
            }
            continue;
        }
        // Copied because the card's action may run after the loop, when e no longer exists. The
        // action also holds this, so it must not run once the screen is destroyed.
        const std::string code = e.prd_cod;
        platform::SceneObject& card =
            screens::make_card(*this, g_objHorizontalLayautGroup, screens::open_card_template(escena),
                               "mtd_SeleccionEvento", code, [this, code] { mtd_SeleccionEvento(code); });
        screens::set_card_picture(card, e.prd_img_imagen_evento);
        screens::fill_open_card(card, e, screens::class_label(e.prd_TipoClaseVehiculo_req));
        // The array has no initial values and is read only when star_pattern returns true;
        // otherwise the loop is skipped and the star objects are left alone.
        bool stars[3];
        if (screens::star_pattern(screens::event_stars(e, perfil), stars)) {
            const char* names[3] = {"img_Estrella_01", "img_Estrella_02", "img_Estrella_03"};
            for (int i = 0; i < 3; ++i) {
                if (platform::SceneObject* star = card.find(names[i])) {
                    star->set_active(stars[i]);
                }
            }
        }
    }
}

// The upper bounds are inclusive and tested in rising order: 19 gives 3500, 20 and 31 give 5000,
// 32 and 45 give 10000, and 46 or more gives 15000.
std::int32_t cls_Menu_SeleccionEvento::advert_coins(std::int32_t experience) {
    if (experience < 0) {
        return 0;
    }
    if (experience <= 19) {
        return 3500;
    }
    if (experience <= 31) {
        return 5000;
    }
    if (experience <= 45) {
        return 10000;
    }
    return 15000;
}

void cls_Menu_SeleccionEvento::mtd_CalculoVerVideoPublicidad() {
    g_intValorMonedasAds = advert_coins(cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_experiencia);
    // The amount is added to the caption's present text, so this must run once per scene load; a
    // second call would append the amount and suffix again. At experience 20 the added part is
    // money_text(5000) followed by the events.ad.coins text.
    screens::set_text(g_CaptionBtnVerPublicidad, screens::text_of(g_CaptionBtnVerPublicidad) +
                                                     screens::money_text(g_intValorMonedasAds) +
                                                     screens::tr("events.ad.coins"));
}

// Matches exact values, not ranges: experience 25 gives 300000, while 24 and 26 give 0.
std::int32_t cls_Menu_SeleccionEvento::progress_prize(std::int32_t experience) {
    switch (experience) {
        case 2:
            return 250000;
        case 25:
            return 300000;
        case 31:
            return 390000;
        case 38:
            return 700000;
        case 45:
            return 1000000;
        case 52:
            return 1500000;
        default:
            return 0;
    }
}

void cls_Menu_SeleccionEvento::mtd_ControlGeneralPremiacionPorAvances() {
    auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    const std::int32_t premio = progress_prize(perfil.prd_experiencia);
    if (premio == 0) {
        return;
    }
    // The experience value itself, as text, marks a prize as paid: a prize at 25 stores "25".
    const std::string clave = std::to_string(perfil.prd_experiencia);
    // The list is optional, so it is created when absent; the reference taken below needs it to
    // exist.
    if (!perfil.prd_UltimasExperienciasPagadas) {
        perfil.prd_UltimasExperienciasPagadas.emplace();
    }
    auto& pagadas = *perfil.prd_UltimasExperienciasPagadas;
    // A key already in the list ends the method before any money moves, so reopening the screen at
    // the same experience does not pay again.
    if (std::find(pagadas.begin(), pagadas.end(), clave) != pagadas.end()) {
        return;
    }
    screens::set_text(g_txt_ValorPremioPerseverancia, screens::money_text(premio));
    screens::show(*this, g_pnl_PremioPerseverancia, true);
    // The paid mark and the money change both come before mtd_Actualizar_InfoUsuario. Moving that
    // update up would leave one of them out of it.
    pagadas.push_back(clave);
    cls_LogicaNegocio::change_money(premio);
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    // on_start filled these labels before the prize was paid, so they are filled again.
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
}

void cls_Menu_SeleccionEvento::next_page() {
    pages_.turn(*this, g_objHorizontalLayautGroup, 1);
    // Read after the turn, because the label reports the page pages_ has reached.
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}

void cls_Menu_SeleccionEvento::previous_page() {
    pages_.turn(*this, g_objHorizontalLayautGroup, -1);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}

void cls_Menu_SeleccionEvento::show_card(const std::string& code) {
    // A jump to a card can change the page as well, so the label is refreshed here too.
    pages_.show_card(*this, g_objHorizontalLayautGroup, code);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}
