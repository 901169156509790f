#include "content/screens/behaviour_types.h"

namespace content {

void register_career_types(platform::BehaviourTypes& types) {
    (void)types;
}

}  // namespace content
