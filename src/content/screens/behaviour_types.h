#pragma once
// The behaviour types that layout files may attach, by the names the files use. Each area of the
// game registers its own; the Game registers them all once.
#include "platform/core/bindings.h"

namespace content {

// Main screen, event selection, free race, post-race screens, settings, shop and about.
void register_career_types(platform::BehaviourTypes& types);
// Car viewer, workshop, paint and rims, body kits and the market.
void register_garage_types(platform::BehaviourTypes& types);
// The race controllers and the HUD's behaviours.
void register_race_types(platform::BehaviourTypes& types);
// The advert screen and the second advert controller.
void register_ads_types(platform::BehaviourTypes& types);
// All of the above.
void register_behaviour_types(platform::BehaviourTypes& types);

}  // namespace content
