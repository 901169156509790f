/*
 * Offers the season's events for free race, using the same card helpers as event selection.
 * on_create translates the layout, and on_start builds one card per event before setting the page
 * and its label. free_race_event_open decides from the event and the profile whether a card is
 * open; an open card leads to the car view, a closed one does nothing. The chosen event and the
 * game type reach the next scene through static members of cls_ControlGeneral.
 */
#include "frontend/free_race/cls_Menu_SeleccionFreeRace.h"

#include "frontend/common/event_cards.h"
#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

void cls_Menu_SeleccionFreeRace::bindings(platform::Bindings<cls_Menu_SeleccionFreeRace>& b) {
    using C = cls_Menu_SeleccionFreeRace;
    b.field("g_objHorizontalLayautGroup", &C::g_objHorizontalLayautGroup)
        .field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("page_label", &C::page_label)
        .operation("next_page", &C::next_page)
        .operation("previous_page", &C::previous_page)
        .operation("show_card", &C::show_card)
        .operation("mtd_SeleccionEvento", &C::mtd_SeleccionEvento)
        .operation("mtd_SeleccionEvento_NoDisponible", &C::mtd_SeleccionEvento_NoDisponible)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Eventos", &C::mtd_Boton_Eventos)
        .operation("mtd_Boton_MercadoCarros", &C::mtd_Boton_MercadoCarros);
}

void cls_Menu_SeleccionFreeRace::on_create() {
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    // Runs before on_start makes the cards, so this pass covers only the labels the layout already
    // has.
    screens::translate_scene(*this);
}

void cls_Menu_SeleccionFreeRace::on_start() {
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    mtd_Cargar_Eventos();
    // Needs the cards made by the call above; the step of 0 requests no page change.
    pages_.turn(*this, g_objHorizontalLayautGroup, 0);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}

void cls_Menu_SeleccionFreeRace::mtd_SeleccionEvento(const std::string& str_pCodEvento) {
    // Comes before the load request, so the car view starts with this event already current.
    screens::make_current_event(str_pCodEvento);
    mtd_CargarSiguientePantalla();
}

void cls_Menu_SeleccionFreeRace::mtd_SeleccionEvento_NoDisponible() {}

void cls_Menu_SeleccionFreeRace::mtd_CargarSiguientePantalla() {
    // Event selection opens the same scene with EVENTOS, so the game type must be set on this
    // route too, or an earlier choice would still stand.
    CG::prd_TipoJuegoSeleccionado = CG::enum_TipoJuegoSeleccionado::FREERACE;
    screens::load_with_overlay(*this, g_objLoading, "screen_VistaCarro");
}

void cls_Menu_SeleccionFreeRace::mtd_BotonBack() {
    screens::load_with_overlay(*this, g_objLoading, "screen_Principal");
}

void cls_Menu_SeleccionFreeRace::mtd_Boton_Eventos() {
    // Goes straight to the scene without raising g_objLoading, unlike the back button.
    engine().load_scene("screen_Eventos");
}

void cls_Menu_SeleccionFreeRace::mtd_Boton_MercadoCarros() {
    CG::g_str_ScreenMercadoCarro_PantallaPadre = "screen_Eventos";
    screens::load_with_overlay(*this, g_objLoading, "screen_MercadoCarro");
}

void cls_Menu_SeleccionFreeRace::mtd_Cargar_Eventos() {
    const auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    const std::string escena = "screen_FreeRace";
    for (const auto& e : cls_LogicaNegocio::mtd_Obtener_Eventos(CG::g_str_CodTemporadaActual, Cmd::ID_BASE)) {
        // One copy serves both kinds of card. The open card's action captures it by value, because
        // e is gone by the time a press arrives.
        const std::string code = e.prd_cod;
        if (!screens::free_race_event_open(e, perfil)) {
            platform::SceneObject& card = screens::make_card(
                *this, g_objHorizontalLayautGroup, screens::closed_card_template(escena),
                "mtd_SeleccionEvento_NoDisponible", code, [this] { mtd_SeleccionEvento_NoDisponible(); });
            screens::set_card_picture(card, "Images/Eventos/img_Evento_NoDisponible");
            // Both the object and its label are checked for null, so a template that lacks either
            // simply shows no name; the requirement text below follows the same rule.
            if (platform::SceneObject* name = card.find("txt_NombreEvento")) {
                if (auto* label = name->get<platform::TextLabel>()) {
                    label->set_text(e.prd_nombre);
                }
            }
            if (platform::SceneObject* reason = card.find("txt_Requisito")) {
                if (auto* label = reason->get<platform::TextLabel>()) {
                    // The false flag goes with the experience-only rule of this screen; event
                    // selection passes true.
                    label->set_text(screens::closed_reason(e, perfil, false));
                }
            }
            continue;
        }
        platform::SceneObject& card =
            screens::make_card(*this, g_objHorizontalLayautGroup, screens::open_card_template(escena),
                               "mtd_SeleccionEvento", code, [this, code] { mtd_SeleccionEvento(code); });
        screens::set_card_picture(card, e.prd_img_imagen_evento);
        screens::fill_open_card(card, e, "QXV-FIJO");
    }
}

void cls_Menu_SeleccionFreeRace::next_page() {
    pages_.turn(*this, g_objHorizontalLayautGroup, 1);
    // The label is read after the turn so that it shows the new page, not the one just left.
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}

void cls_Menu_SeleccionFreeRace::previous_page() {
    pages_.turn(*this, g_objHorizontalLayautGroup, -1);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}

void cls_Menu_SeleccionFreeRace::show_card(const std::string& code) {
    // The page can change here without next_page or previous_page, so the label has to be
    // rewritten as well.
    pages_.show_card(*this, g_objHorizontalLayautGroup, code);
    screens::set_text(page_label, pages_.label(*this, g_objHorizontalLayautGroup));
}
