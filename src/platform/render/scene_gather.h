#pragma once
// Collects what the scene's active render components show this frame into a RenderFrame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/render_frame.h"

namespace platform {

class Engine;

// What gathering keeps from frame to frame: the ribbons of the wheels' tyre marks, rebuilt only
// when a wheel's marks changed. A backend owns one.
struct RenderCache {
    struct Marks {
        std::size_t count = 0;
        glm::vec3 first{0.0f};
        glm::vec3 last{0.0f};
        std::uint64_t revision = 0;
        std::vector<std::pair<std::string, std::shared_ptr<const Mesh>>> ribbons;
        std::uint64_t seen_frame = 0;
    };
    std::map<std::uint64_t, Marks> marks;  // by the tyre-mark component's serial
    std::uint64_t frame = 0;
};

// Tyre-mark ribbons across, in metres.
inline constexpr float tyre_mark_width = 0.25f;

// Materials are looked up in the engine's resources (ResourceError for an unknown path); the
// frame borrows them and the meshes for the frame's lifetime. Without a cache the wheels' tyre
// marks are left out.
RenderFrame gather_render_frame(Engine& engine, RenderCache* cache = nullptr);

}  // namespace platform
