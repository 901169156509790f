/*
 * Builds the meshes of one car model and works out where its parts sit. Both jobs rest on the same
 * body profile: car_layout turns its shares into car-space positions, while make_car_meshes takes
 * the shell from make_body and adds lamps, wheels and a chock. Wheel parts are shaped round the Y
 * axis, then turned onto X. Nothing is cached, so each call of make_car_meshes builds new
 * geometry.
 */
#include "content/cars/car_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/cars/car_body.h"
#include "platform/render/mesh_builders.h"

namespace content {
namespace {

// The mesh is const from here on, so changes such as the lens's shift must come before this call.
std::shared_ptr<const platform::Mesh> shared(platform::Mesh mesh) {
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

// Turns a mesh built along Y onto the X axis (a wheel's axle).
platform::Mesh onto_axle(platform::Mesh m) {
    // A quarter turn about Z takes (x, y, z) to (-y, x, z), so the +Y end comes to face the car's
    // right.
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        m.positions[i] = turn * m.positions[i];
        m.normals[i] = turn * m.normals[i];
    }
    return m;
}

// The rubber of a tyre along Y: the tread, rounded shoulders and the sidewalls down to the rim.
platform::Mesh tyre_rubber(float radius, float rim_radius, float width, int segments) {
    platform::Mesh m;
    // Profile from the inner edge of one sidewall round the tread to the other: (radius, y).
    const float h = width * 0.5f;
    // For radius 0.32 and rim radius 0.207 the share gives 0.045, so the 0.04 cap applies. The
    // radius must exceed the rim radius, or the shoulder turns negative.
    const float shoulder = std::min(0.04f, (radius - rim_radius) * 0.4f);
    const std::pair<float, float> profile[] = {{rim_radius, -h + 0.01f},  {radius - shoulder, -h},
                                               {radius - shoulder * 0.3f, -h + shoulder * 0.7f},
                                               {radius, -h + shoulder}, {radius, h - shoulder},
                                               {radius - shoulder * 0.3f, h - shoulder * 0.7f},
                                               {radius - shoulder, h},  {rim_radius, h - 0.01f}};
    const int n = static_cast<int>(std::size(profile));
    // The extra last ring repeats the first one's positions with u = 1, so the texture does not
    // run backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
        const glm::vec3 out{std::cos(a), 0.0f, -std::sin(a)};
        for (int k = 0; k < n; ++k) {
            const auto [r, y] = profile[k];
            // Away from the middle of the rubber's cross-section.
            const glm::vec2 nrm = glm::normalize(glm::vec2((r - (radius + rim_radius) * 0.5f) * 1.5f, y));
            m.add_vertex(out * r + glm::vec3(0.0f, y, 0.0f), glm::normalize(out * nrm.x + glm::vec3(0.0f, nrm.y, 0.0f)),
                         {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(k) / (n - 1)});
        }
    }
    for (int i = 0; i < segments; ++i) {
        for (int k = 0; k + 1 < n; ++k) {
            // a and b are neighbours along the profile; c and d are the same two points one ring
            // further round.
            const auto a = static_cast<std::uint32_t>(i * n + k);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(n);
            const auto d = c + 1;
            m.add_quad_facing_normals(a, b, c, d);
        }
    }
    return m;
}

}  // namespace

glm::vec3 CarLayout::wheel(int index) const {
    const float x = (index % 2 == 0) ? half_track : -half_track;
    const float z = index < 2 ? half_wheelbase : -half_wheelbase;
    return {x, wheel_radius, z};
}

CarLayout car_layout(const CarModel& model) {
    const BodyProfile p = body_profile(model);
    const float half = model.length * 0.5f;
    CarLayout l{};
    l.belt_height = model.height * p.belt;
    // Shares count from the nose, but z counts from the centre: at length 4 a share of 0.36 gives
    // 2 - 1.44 = 0.56.
    l.cabin_front = half - model.length * p.screen_base;
    l.roof_front = half - model.length * p.screen_top;
    l.cabin_rear = half - model.length * p.deck;
    l.body_width = std::min(model.width, model.track + 0.12f);
    l.cabin_width = model.width * p.cabin_width;
    l.half_track = model.track * 0.5f;
    l.half_wheelbase = model.wheelbase * 0.5f;
    l.wheel_radius = model.wheel_radius;
    // Repeats the tail lamp formula in make_body; change both together.
    l.tail_lamp = {model.width * 0.33f, model.height * p.tail - 0.09f, -half - 0.005f};
    return l;
}

CarMeshes make_car_meshes(const CarModel& model) {
    BodyMeshes body = make_body(model);
    CarMeshes m;
    m.body = shared(std::move(body.paint));
    m.windscreen = shared(std::move(body.windscreen));
    m.rear_window = shared(std::move(body.rear_window));
    m.side_left = shared(std::move(body.side_left));
    m.side_right = shared(std::move(body.side_right));
    m.trim = shared(std::move(body.trim));
    m.head_lamps = shared(std::move(body.head_lamps));
    const glm::vec2 lamp = body.tail_lamp_size;
    m.stop_light = shared(platform::make_box({lamp.x + 0.04f, lamp.y + 0.04f, 0.03f}));
    platform::Mesh lens = platform::make_box({lamp.x, lamp.y, 0.02f});
    // Towards the tail, so the lens's rear face stands out behind the housing's.
    for (auto& p : lens.positions) p.z -= 0.02f;
    m.stop_lens = shared(std::move(lens));
    const float r = model.wheel_radius;
    const float rim_radius = r * 0.66f;
    // A radius of 0.32 gives a width of 0.224; the limits take over below about 0.286 and above
    // about 0.429.
    const float width = std::clamp(r * 0.7f, 0.2f, 0.3f);
    m.rim = shared(onto_axle(platform::make_cylinder(rim_radius, width * 0.92f, 18)));
    m.tyre = shared(onto_axle(platform::make_cylinder(rim_radius * 1.01f, width * 0.8f, 18, false)));
    // The rubber starts slightly inside the rim's radius, so the two overlap rather than leave a
    // gap.
    m.sidewall = shared(onto_axle(tyre_rubber(r, rim_radius * 0.98f, width, 22)));
    m.chock = shared(platform::make_box({model.track + 0.35f, 0.18f, 0.22f}));
    return m;
}

}  // namespace content
