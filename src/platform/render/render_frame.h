#pragma once
// One frame of the world as the backends draw it: flat lists gathered from the scene's render
// components. Pointers in here are borrowed for the frame; the scene owns what they point to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/camera_math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    // Bumped by the owner whenever the mesh's contents change (tyre marks grow); the GPU copy follows.
    std::uint64_t mesh_revision = 0;
    glm::mat4 model{1.0f};
    const Material* material = nullptr;
    // Drawn into the sun's shadow map on the high setting.
    bool casts_shadow = true;
    // More places of the same mesh and material (trees along a verge), each applied after
    // `model`. Null for a single draw.
    std::shared_ptr<const std::vector<glm::mat4>> instances;
    // Beyond this distance from the camera an instance is left out (0: never).
    float max_distance = 0.0f;
    // Share of the instances drawn on the low graphics setting (the first ones).
    float low_share = 1.0f;
};

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_degrees = 60.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    float aspect = 0.0f;  // 0: the viewport's
    ViewportRect rect;
    glm::vec4 clear_colour{0.45f, 0.62f, 0.85f, 1.0f};
    bool clear = true;
    // Name of the UI panel this camera draws into (the minimap); empty draws onto the screen.
    std::string target;
    // Higher draws later (and over) lower.
    float depth = 0.0f;
};

struct SunLight {
    glm::vec3 direction{-0.3f, -1.0f, 0.4f};  // the way the light travels
    glm::vec3 colour{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
};

// A soft dark patch on the ground under a car.
struct BlobShadow {
    glm::vec3 position{0.0f};    // on the ground
    glm::vec2 size{2.0f, 4.0f};  // across and along the heading
    float yaw_radians = 0.0f;
    float strength = 0.6f;
};

// The scene's sky and air: a gradient with the sun and rings of distant hills, and the fog that
// fades the world into the horizon colour. Colours are sRGB as a paint chart gives them.
struct Atmosphere {
    bool sky = false;  // false: cameras clear to their colour, no fog, no hills
    glm::vec3 sky_top{0.35f, 0.56f, 0.85f};
    glm::vec3 sky_horizon{0.95f, 0.85f, 0.72f};
    glm::vec3 ground{0.35f, 0.33f, 0.25f};  // ambient light from below
    glm::vec3 fog{0.9f, 0.85f, 0.78f};
    float fog_start = 120.0f;
    float fog_end = 900.0f;
    // Three rings of hills, nearest first, and how high the nearest rises in degrees.
    glm::vec3 hills[3] = {{0.33f, 0.45f, 0.30f}, {0.45f, 0.55f, 0.50f}, {0.62f, 0.68f, 0.70f}};
    float hill_degrees = 4.0f;
    float hill_seed = 0.0f;
};

struct RenderFrame {
    std::vector<CameraView> cameras;
    std::vector<DrawItem> items;
    std::vector<BlobShadow> shadows;
    SunLight sun;
    Atmosphere atmosphere;
};

}  // namespace platform
