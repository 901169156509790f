/*
 * Makes the garage controllers available to layouts by name, together with the two helper
 * behaviours their screens share.
 */
#include "content/screens/behaviour_types.h"
#include "content/showroom/showroom.h"
#include "frontend/body_kit/cls_Menu_KitCarroceriaCarro.h"
#include "frontend/car_viewer/cls_Menu_VerCarro.h"
#include "frontend/market/cls_Menu_MercadoCarro.h"
#include "frontend/paint/cls_Menu_PersonalizarCarro.h"
#include "frontend/workshop/cls_Menu_ConfigurarCarro.h"

namespace content {

void register_garage_types(platform::BehaviourTypes& types) {
    types.add<cls_Menu_VerCarro>("cls_Menu_VerCarro");
    types.add<cls_Menu_ConfigurarCarro>("cls_Menu_ConfigurarCarro");
    types.add<cls_Menu_PersonalizarCarro>("cls_Menu_PersonalizarCarro");
    types.add<cls_Menu_KitCarroceriaCarro>("cls_Menu_KitCarroceriaCarro");
    types.add<cls_Menu_MercadoCarro>("cls_Menu_MercadoCarro");
    // These two come from the showroom header and not from a screen of their own: one runs the 3D
    // stage, the other keeps a level bar's fill up to date.
    types.add<Showroom>("Showroom");
    types.add<BarFill>("BarFill");
}

}  // namespace content
