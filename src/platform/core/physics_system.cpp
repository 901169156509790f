/*
 * Holds only the out-of-line destructor of the physics interface.
 */
#include "platform/core/physics_system.h"

namespace platform {

PhysicsSystem::~PhysicsSystem() = default;

}  // namespace platform
