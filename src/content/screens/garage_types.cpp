#include "content/screens/behaviour_types.h"

namespace content {

void register_garage_types(platform::BehaviourTypes& types) {
    (void)types;
}

}  // namespace content
