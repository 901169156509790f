#include "content/screens/behaviour_types.h"

namespace content {

void register_race_types(platform::BehaviourTypes& types) {
    (void)types;
}

}  // namespace content
