#include "content/cars/cockpit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "content/cars/car_meshes.h"
#include "content/ui_kit/ui_kit.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/render/material.h"
#include "platform/render/picture.h"
#include "platform/vehicle/vehicle_components.h"

namespace content {
namespace {

namespace pal = ui_kit::palette;

// The old dashboard block's top edge, which the cockpit stays under: this far ahead of the eye,
// this high over the belt line.
constexpr float kSightAhead = 0.8f;
constexpr float kDashOverBelt = 0.10f;
// The driver's eyes: on the left, a little behind the windscreen's top.
constexpr float kDriverX = 0.36f;
constexpr float kEyeBehindRoofFront = 0.45f;
// The dials' sweep: clockwise from 210 degrees (lower left) through 240 degrees.
constexpr float kSweepStart = glm::radians(210.0f);
constexpr float kSweep = glm::radians(240.0f);
constexpr float kTopSpeed = 300.0f / 3.6f;  // m/s at the speedometer's end
// Half the cockpit camera's vertical view (60 degrees): the slope of the picture's bottom edge.
const float kBottomSlope = std::tan(glm::radians(30.0f));

std::shared_ptr<const platform::Mesh> shared(platform::Mesh mesh) {
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A surface over a grid of (nu + 1) x (nv + 1) points: normals from the grid's tangents, each
// turned away from `inside` (a point under the surface), and each quad wound the same way.
platform::Mesh grid_surface(int nu, int nv, const std::function<glm::vec3(float, float)>& at,
                            const std::function<glm::vec3(glm::vec3)>& inside) {
    platform::Mesh m;
    const float du = 1.0f / static_cast<float>(nu);
    const float dv = 1.0f / static_cast<float>(nv);
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            const float u = static_cast<float>(i) * du;
            const float v = static_cast<float>(j) * dv;
            const glm::vec3 p = at(u, v);
            const glm::vec3 tu = at(std::min(u + du * 0.5f, 1.0f), v) - at(std::max(u - du * 0.5f, 0.0f), v);
            const glm::vec3 tv = at(u, std::min(v + dv * 0.5f, 1.0f)) - at(u, std::max(v - dv * 0.5f, 0.0f));
            glm::vec3 n = glm::cross(tu, tv);
            n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
            if (glm::dot(n, p - inside(p)) < 0.0f) {
                n = -n;
            }
            m.add_vertex(p, n, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(nu + 1);
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            const auto b = a + 1;
            const auto c = a + row;
            const auto d = c + 1;
            m.add_quad_facing_normals(a, b, c, d);
        }
    }
    return m;
}

// Linear through (s, value) keys, s rising.
template <std::size_t N>
glm::vec2 along(const std::array<glm::vec3, N>& keys, float s) {
    for (std::size_t i = 1; i < N; ++i) {
        if (s <= keys[i].x || i + 1 == N) {
            const float t =
                std::clamp((s - keys[i - 1].x) / std::max(keys[i].x - keys[i - 1].x, 1e-5f), 0.0f, 1.0f);
            return glm::mix(glm::vec2(keys[i - 1].y, keys[i - 1].z), glm::vec2(keys[i].y, keys[i].z), t);
        }
    }
    return {keys.back().y, keys.back().z};
}

// A flat disc facing `facing` (unit), uvs 0..1 over its square with v up the plate.
platform::Mesh disc(glm::vec3 centre, float radius, glm::vec3 facing, int segments) {
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing));
    const glm::vec3 up = glm::cross(facing, right);
    platform::Mesh m;
    const std::uint32_t middle = m.add_vertex(centre, facing, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
        const float c = std::cos(a);
        const float s = std::sin(a);
        // `right` points to the eye's left: the picture is laid mirrored so that it reads as drawn.
        m.add_vertex(centre + (right * c + up * s) * radius, facing, {0.5f - 0.5f * c, 0.5f - 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint32_t>(i + 1);
        const glm::vec3 face = glm::cross(m.positions[a] - centre, m.positions[a + 1] - centre);
        if (glm::dot(face, facing) > 0.0f) {
            m.add_triangle(middle, a, a + 1);
        } else {
            m.add_triangle(middle, a + 1, a);
        }
    }
    return m;
}

// Part of a ring round `centre` in the plane of `right` and `up`: angles from `up` towards
// `right`, the tube `tube` thick.
platform::Mesh ring(glm::vec3 centre, glm::vec3 right, glm::vec3 up, float radius, float tube, float from,
                    float to, int segments) {
    const glm::vec3 axis = glm::cross(right, up);
    return grid_surface(
        segments, 10,
        [=](float u, float v) {
            const float a = from + (to - from) * u;
            const glm::vec3 out = up * std::cos(a) + right * std::sin(a);
            const float b = v * glm::two_pi<float>();
            return centre + out * (radius + tube * std::cos(b)) + axis * (tube * std::sin(b));
        },
        [=](glm::vec3 p) {
            const glm::vec3 d = p - centre;
            const glm::vec3 flat = d - axis * glm::dot(d, axis);
            return centre + glm::normalize(flat) * radius;
        });
}

// Height of the binnacle's arch at angle a (0..pi) as a share of its crest: fuller than a
// semicircle. sin(pi) comes out a hair under zero, which pow would turn into NaN.
float arch(float a) {
    return std::pow(std::max(std::sin(a), 0.0f), 0.6f);
}

float wheel_radius_of(CarStyle style) {
    switch (style) {
        case CarStyle::supercar:
        case CarStyle::roadster:
            return 0.165f;
        case CarStyle::coupe:
        case CarStyle::hatch:
            return 0.175f;
        case CarStyle::pickup:
            return 0.2f;
        default:
            return 0.185f;
    }
}

// The dial's face, 128 x 128: the kit's dark panel colour, a light rim, ticks over the sweep
// whose last quarter is red, and a dark hub; the needle is a part of its own.
platform::Picture dial_picture() {
    constexpr int kSize = 128;
    platform::Picture p;
    p.width = kSize;
    p.height = kSize;
    p.rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 255);
    const glm::vec3 face = glm::vec3(pal::card_top);
    const glm::vec3 face_edge = glm::vec3(pal::background_bottom);
    const glm::vec3 rim = glm::vec3(pal::silver);
    const glm::vec3 tick = glm::vec3(pal::text);
    const glm::vec3 red = glm::vec3(pal::warning);
    const float start = kSweepStart;
    const float sweep = kSweep;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / (kSize * 0.5f) - 1.0f;
            const float dy = 1.0f - (static_cast<float>(y) + 0.5f) / (kSize * 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // How far along the sweep (0..1), or outside it.
            float along_sweep = (start - a) / sweep;
            if (along_sweep < 0.0f)
                along_sweep += glm::two_pi<float>() / sweep;
            glm::vec3 c = glm::mix(face, face_edge, smooth01((r - 0.3f) / 0.7f));
            if (r > 0.9f) {
                c = rim * (r > 0.97f ? 0.5f : 1.0f);
            } else if (r > 0.66f && r < 0.86f && along_sweep <= 1.0f) {
                const float step = along_sweep * 24.0f;
                const float frac = std::fabs(step - std::round(step));
                const bool major = static_cast<int>(std::round(step)) % 3 == 0;
                const float width = major ? 0.12f : 0.06f;
                if (frac < width / (r * 0.26f) * 0.05f * 2.0f && (major || r > 0.74f)) {
                    c = along_sweep > 0.75f ? red : tick;
                }
            }
            if (r < 0.12f) {
                c = r < 0.09f ? face_edge : rim * 0.6f;
            }
            const auto at = static_cast<std::size_t>((y * kSize + x) * 4);
            for (int k = 0; k < 3; ++k) {
                p.rgba[at + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return p;
}

}  // namespace

DriverSeat driver_seat(const CarModel& model, const CarLayout& layout) {
    DriverSeat seat;
    const float eye_y = layout.belt_height + (model.height - layout.belt_height) * 0.62f;
    seat.eye = {kDriverX, eye_y, layout.roof_front - kEyeBehindRoofFront};
    seat.sight = (eye_y - (layout.belt_height + kDashOverBelt)) / kSightAhead;
    return seat;
}

CockpitMeshes make_cockpit(const CarModel& model, const CarLayout& layout) {
    const DriverSeat seat = driver_seat(model, layout);
    const float k = seat.sight;
    // Room under the sight line down to the picture's bottom edge, as a slope.
    const float room = std::max(kBottomSlope - k, 0.05f);
    const float top = -k * kSightAhead;  // the dash top, eye space
    const float centre_x = -kDriverX;    // the car's middle
    const float half = std::min(layout.body_width, model.width) * 0.5f - 0.05f;
    CockpitMeshes out;

    // The dash: a low lip towards the seats, a top that falls away towards the doors and rounds
    // down at the front into the scuttle under the windscreen. In front of the driver its face
    // steps back to hold the binnacle.
    constexpr float kPod = 0.2f;  // half the binnacle's width
    constexpr float kPodFace = 0.47f;
    const std::array<glm::vec3, 9> profile = {{{0.0f, 0.30f, top - 0.26f},
                                               {0.12f, 0.33f, top - 0.09f},
                                               {0.22f, 0.36f, top - 0.02f},
                                               {0.32f, 0.40f, top},
                                               {0.62f, 0.62f, top + 0.008f},
                                               {0.80f, kSightAhead, top},
                                               {0.86f, 0.85f, top - 0.02f},
                                               {0.93f, 0.88f, top - 0.06f},
                                               {1.0f, 0.90f, top - 0.12f}}};
    const auto dash_at = [=](float u, float v) {
        const float x = centre_x + (u * 2.0f - 1.0f) * half;
        const glm::vec2 zy = along(profile, v);
        const float side = (x - centre_x) / half;
        // Steps back to just behind the plate round the binnacle, easing out at its sides.
        const float pod = 1.0f - smooth01((std::fabs(x) - kPod) / 0.08f);
        const float back = std::max(kPodFace + 0.005f - zy.x, 0.0f) * pod;
        return glm::vec3(x, zy.y - 0.05f * side * side * side * side, zy.x + back);
    };
    const auto under_dash = [=](glm::vec3 p) { return glm::vec3(p.x, top - 0.15f, 0.6f); };
    out.dash = shared(grid_surface(32, 24, dash_at, under_dash));
    // A faint lit line just short of the dash's front edge (the demister's slot) shows how its
    // top curves, as the kit's panel borders do.
    out.dash_edge = shared(grid_surface(
        48, 1,
        [=](float u, float v) { return dash_at(u, 0.74f + v * 0.04f) + glm::vec3(0.0f, 0.001f, 0.0f); },
        under_dash));

    // The binnacle: an arched hood whose crest follows the sight line, its brim over a plate that
    // faces the driver, the plate running down into the dash's step.
    const auto crest = [=](float z) { return -k * z - 0.004f; };
    platform::Mesh binnacle = grid_surface(
        24, 12,
        [=](float u, float v) {
            const float z = 0.45f + v * 0.3f;
            const float a = u * glm::pi<float>();
            const float h = std::max(crest(z) - top, 0.0f);
            return glm::vec3(std::cos(a) * kPod, top + h * arch(a), z);
        },
        [=](glm::vec3 p) { return glm::vec3(0.0f, top, p.z); });
    {
        // The plate: a fan under the arch and a strip below it down to the dash's step.
        platform::Mesh plate;
        const glm::vec3 facing{0.0f, 0.0f, -1.0f};
        const float h = crest(kPodFace) - top;
        const float low = top - 0.2f;
        constexpr int kSteps = 24;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = static_cast<float>(i) / kSteps * glm::pi<float>();
            const float x = std::cos(a) * kPod;
            plate.add_vertex({x, top + h * arch(a), kPodFace}, facing, {0.0f, 0.0f});
            plate.add_vertex({x, low, kPodFace}, facing, {0.0f, 0.0f});
        }
        for (int i = 0; i < kSteps; ++i) {
            const auto a = static_cast<std::uint32_t>(i * 2);
            // x falls with i: this winding faces -Z, towards the driver.
            plate.add_triangle(a, a + 1, a + 2);
            plate.add_triangle(a + 1, a + 3, a + 2);
        }
        binnacle.append(plate);
    }
    out.binnacle = shared(std::move(binnacle));
    // The brim's edge, lit faintly like the kit's panel borders so the hood reads in the shade.
    out.brim = shared(grid_surface(
        24, 1,
        [=](float u, float v) {
            const float a = u * glm::pi<float>();
            const float h = crest(0.45f) - top;
            const float shrink = 1.0f - v * 0.05f;
            return glm::vec3(std::cos(a) * kPod * shrink, top + h * shrink * arch(a), 0.449f);
        },
        [](glm::vec3 p) { return p + glm::vec3(0.0f, 0.0f, 0.01f); }));

    // Two dials on the plate, either side of the driver's line, tilted back towards the eye.
    {
        // Clear of the plate: each face leans back towards the eye about its centre.
        const float z = kPodFace - 0.025f;
        const float radius = std::min(0.045f, room * 0.3f * z);
        const float y = -(k + room * 0.42f) * z;
        platform::Mesh dials;
        for (std::size_t i = 0; i < 2; ++i) {
            const glm::vec3 centre{i == 0 ? 0.085f : -0.085f, y, z};
            const glm::vec3 facing = glm::normalize(-centre * 0.6f + glm::vec3(0.0f, 0.0f, -0.4f));
            dials.append(disc(centre, radius, facing, 32));
            const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing));
            out.dial_centres[i] = centre + facing * 0.003f;
            out.dial_frames[i] = glm::quat_cast(glm::mat3(right, glm::cross(facing, right), facing));
        }
        out.dials = shared(std::move(dials));
        // A tapering blade from just behind the hub to the ticks.
        platform::Mesh needle;
        const glm::vec3 out_of_face{0.0f, 0.0f, 1.0f};
        const float w = radius * 0.05f;
        needle.add_vertex({-radius * 0.15f, -w, 0.0f}, out_of_face, {0.0f, 0.0f});
        needle.add_vertex({-radius * 0.15f, w, 0.0f}, out_of_face, {0.0f, 1.0f});
        needle.add_vertex({radius * 0.8f, -w * 0.3f, 0.0f}, out_of_face, {1.0f, 0.0f});
        needle.add_vertex({radius * 0.8f, w * 0.3f, 0.0f}, out_of_face, {1.0f, 1.0f});
        needle.add_triangle(0, 2, 1);
        needle.add_triangle(1, 2, 3);
        out.needle = shared(std::move(needle));
    }

    // The steering wheel: its rim's top below the dials, the column leaning back 22 degrees.
    {
        const float radius = wheel_radius_of(model.style) * std::clamp(model.width / 1.85f, 0.9f, 1.1f);
        const float tube = 0.017f;
        const float tilt = glm::radians(22.0f);
        const glm::vec3 up{0.0f, std::cos(tilt), -std::sin(tilt)};
        const glm::vec3 right{-1.0f, 0.0f, 0.0f};
        const float top_z = 0.36f;
        const float top_y = -(k + room * 0.74f) * top_z;
        const glm::vec3 centre = glm::vec3(0.0f, top_y, top_z) - up * radius;
        out.wheel = shared(ring(centre, right, up, radius, tube, 0.0f, glm::two_pi<float>(), 64));
        out.mark = shared(ring(centre, right, up, radius, tube * 1.1f, -0.05f, 0.05f, 4));
    }
    return out;
}

float CockpitNeedles::angle(float share) {
    // The frame's +X points to the eye's left, so the picture's clockwise sweep from its lower
    // left runs anticlockwise about +Z from 30 degrees under +X.
    return glm::pi<float>() - kSweepStart + kSweep * std::clamp(share, 0.0f, 1.0f);
}

void CockpitNeedles::on_update() {
    const platform::SceneObject* eye = engine().resolve(camera);
    if (eye == nullptr || !eye->active_in_hierarchy()) {
        return;
    }
    float shares[2] = {0.0f, 0.0f};
    if (const auto* car = owner().get<platform::VehicleRoot>()) {
        shares[0] = std::fabs(car->speed()) / kTopSpeed;
    }
    if (const auto* engine_model = owner().find_in_children<platform::EngineModel>()) {
        const float limit = engine_model->max_engine_speed() * 1000.0f;
        shares[1] = limit > 0.0f ? engine_model->feedback_rpm() / limit : 0.0f;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (platform::SceneObject* needle = engine().resolve(needles[i])) {
            needle->set_local_rotation(frames[i] *
                                       glm::angleAxis(angle(shares[i]), glm::vec3(0.0f, 0.0f, 1.0f)));
        }
    }
}

void register_cockpit_materials(platform::Resources& resources) {
    platform::Material panel;
    panel.colour = pal::button_top;
    panel.specular = 0.08f;
    panel.shininess = 6.0f;
    resources.add_material(kCockpitPanelMaterial, panel);

    platform::Material dial;
    dial.kind = platform::MaterialKind::emissive;
    dial.texture = kCockpitDialPicture;
    resources.add_material(kCockpitDialMaterial, dial);
    if (!resources.has_picture(kCockpitDialPicture)) {
        resources.add_picture_maker(kCockpitDialPicture, dial_picture);
    }

    platform::Material edge;
    edge.kind = platform::MaterialKind::emissive;
    edge.colour = pal::text_dim;
    resources.add_material(kCockpitEdgeMaterial, edge);

    platform::Material wheel;
    wheel.colour = pal::button_bottom * 1.6f;
    wheel.colour.a = 1.0f;
    wheel.specular = 0.35f;
    wheel.shininess = 24.0f;
    wheel.gloss = 0.2f;
    resources.add_material(kCockpitWheelMaterial, wheel);

    platform::Material accent;
    accent.kind = platform::MaterialKind::emissive;
    accent.colour = pal::accent;
    resources.add_material(kCockpitAccentMaterial, accent);
}

}  // namespace content
