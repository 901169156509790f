/*
 * Stands in for a screen's controller, telling by the scene's name whether it must act as the main
 * screen: there it loads the user's data on creation and Back quits, elsewhere Back loads the main
 * screen.
 */
#include "content/screens/placeholder_screen.h"

#include "content/screens/screen_table.h"
#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

void PlaceholderScreen::on_create() {
    if (engine().scene().name() == first_scene) {
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    }
}

void PlaceholderScreen::back() {
    if (engine().scene().name() == first_scene) {
        engine().services().device().quit();
    } else {
        engine().load_scene(first_scene);
    }
}

}  // namespace content
