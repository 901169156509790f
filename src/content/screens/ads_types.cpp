/*
 * Ties the two advert classes to the strings by which a layout file can ask for them.
 */
#include "content/screens/behaviour_types.h"
#include "frontend/video_ads/cls_Pantalla_VerAds.h"
#include "online/ads/cls_LogicaPublicidad.h"

namespace content {

void register_ads_types(platform::BehaviourTypes& types) {
    types.add<cls_Pantalla_VerAds>("cls_Pantalla_VerAds");
    types.add<cls_LogicaPublicidad>("cls_LogicaPublicidad");
}

}  // namespace content
