/*
 * Fills one type registry by passing it through the four areas' register functions in turn.
 */
#include "content/screens/behaviour_types.h"

namespace content {

void register_behaviour_types(platform::BehaviourTypes& types) {
    register_career_types(types);
    register_garage_types(types);
    register_race_types(types);
    register_ads_types(types);
}

}  // namespace content
