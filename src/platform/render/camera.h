#pragma once
// A view of the scene from its object (looking along the object's forward, +Z). Screen cameras
// draw in depth order; a camera with a target panel draws into that panel instead (the minimap).
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/render/camera_math.h"

namespace platform {

class Camera : public Component {
  public:
    float fov_degrees = 60.0f;  // vertical
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    // 0 takes the aspect of the viewport; the race fixes 16:9 whatever the window.
    float aspect = 0.0f;
    ViewportRect rect;
    glm::vec4 clear_colour{0.45f, 0.62f, 0.85f, 1.0f};
    bool clear = true;
    // Name of the UI panel this camera draws into; empty for the screen. An Image whose picture
    // path is this name shows what the camera drew (the minimap).
    std::string target_panel;
    float depth = 0.0f;
    // The camera that hears the scene (the main chase camera's audio listener).
    bool audio_listener = false;
};

}  // namespace platform
