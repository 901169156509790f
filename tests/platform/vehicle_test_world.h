#pragma once
// Flat test ground for the vehicle tests: a long strip of 20 m tiles, optionally with a wall.
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_spec.h"

namespace vehicle_test {

inline void add_flat_ground(platform::PhysicsWorld& world, float half_width, float z0, float z1,
                            platform::Surface surface = platform::Surface::asphalt) {
    std::vector<glm::vec3> p;
    std::vector<std::uint32_t> idx;
    for (float z = z0; z < z1; z += 20.0f) {
        for (float x = -half_width; x < half_width; x += 20.0f) {
            const auto b = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), {{x, 0, z}, {x + 20, 0, z}, {x, 0, z + 20}, {x + 20, 0, z + 20}});
            idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
    }
    world.add_static_mesh(p, idx, {0.9f, 0.0f, surface});
}

// A plain test car: the default params with a known curve.
inline platform::VehicleSpec test_spec() {
    return platform::make_vehicle_spec();
}

}  // namespace vehicle_test
