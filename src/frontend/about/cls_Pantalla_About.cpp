/*
 * Fills the version and player labels when the screen starts and hands Back over to the scene
 * noted as its parent.
 */
#include "frontend/about/cls_Pantalla_About.h"

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"

void cls_Pantalla_About::bindings(platform::Bindings<cls_Pantalla_About>& b) {
    using C = cls_Pantalla_About;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_lblVersion", &C::g_lblVersion)
        .operation("mtd_BotonBack", &C::mtd_BotonBack);
}

void cls_Pantalla_About::on_start() {
    screens::translate_scene(*this);
    screens::set_text(g_lblVersion, cls_ControlGeneral::g_str_VersionActual);
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
}

void cls_Pantalla_About::mtd_BotonBack() {
    // The parent is read at the press, from state shared through cls_ControlGeneral, so the
    // opening screen has to set it before loading this one.
    engine().load_scene(screens::parent_or_main(cls_ControlGeneral::g_str_ScreenAbout_PantallaPadre));
}
