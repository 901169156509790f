/*
 * Registers the career side's screen controllers and joins the main screen to the online module.
 * The controllers are plain name-to-class entries. The upload is a static callback on the main
 * screen's class, filled in here because this code can see both sides, so it has to run before the
 * main screen first tries to send a profile.
 */
#include "content/screens/behaviour_types.h"
#include "frontend/about/cls_Pantalla_About.h"
#include "frontend/event_selection/cls_Menu_SeleccionEvento.h"
#include "frontend/free_race/cls_Menu_SeleccionFreeRace.h"
#include "frontend/main_screen/cls_Menu_PantallaPrincipal.h"
#include "frontend/post_race/cls_Pantalla_EstadoFinalVideoPublicidad.h"
#include "frontend/post_race/cls_Pantalla_EstadoMantenimiento.h"
#include "frontend/post_race/cls_Pantalla_FinalCarrera.h"
#include "frontend/settings/cls_Pantalla_Settings.h"
#include "frontend/shop/cls_Pantalla_Shop.h"
#include "online/profile_upload.h"

namespace content {

void register_career_types(platform::BehaviourTypes& types) {
    types.add<cls_Menu_PantallaPrincipal>("cls_Menu_PantallaPrincipal");
    types.add<cls_Menu_SeleccionEvento>("cls_Menu_SeleccionEvento");
    types.add<cls_Menu_SeleccionFreeRace>("cls_Menu_SeleccionFreeRace");
    types.add<cls_Pantalla_FinalCarrera>("cls_Pantalla_FinalCarrera");
    types.add<cls_Pantalla_EstadoMantenimiento>("cls_Pantalla_EstadoMantenimiento");
    types.add<cls_Pantalla_EstadoFinalVideoPublicidad>("cls_Pantalla_EstadoFinalVideoPublicidad");
    types.add<cls_Pantalla_Settings>("cls_Pantalla_Settings");
    types.add<cls_Pantalla_About>("cls_Pantalla_About");
    types.add<cls_Pantalla_Shop>("cls_Pantalla_Shop");

    // The main screen sends the profile through the online module, which the screens cannot see.
    if (!cls_Menu_PantallaPrincipal::upload_starter) {
        // Set only while empty, so a sender installed earlier is kept and a second registration
        // changes nothing. The summary is built from the profile at the time of the call, and the
        // caller's reply buffer is passed straight through.
        cls_Menu_PantallaPrincipal::upload_starter =
            [](platform::Services& services, const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile,
               std::vector<std::uint8_t>& reply) {
                return online::send_profile_upload(services, online::build_upload_summary(profile), reply);
            };
    }
}

}  // namespace content
