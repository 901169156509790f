#include "content/cars/car_meshes.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_builders.h"

namespace content {
namespace {

struct CabinShape {
    float length_share;  // of the car's length
    float centre_share;  // of the car's length, forward of the centre (negative: behind)
    float height_share;  // of the car's height above the belt
};

CabinShape cabin_of(CarStyle style) {
    switch (style) {
        case CarStyle::sedan:
            return {0.48f, -0.04f, 0.42f};
        case CarStyle::coupe:
            return {0.40f, -0.06f, 0.40f};
        case CarStyle::hatch:
            return {0.52f, -0.10f, 0.42f};
        case CarStyle::roadster:
            return {0.26f, -0.08f, 0.34f};
        case CarStyle::muscle:
            return {0.38f, -0.08f, 0.38f};
        case CarStyle::supercar:
            return {0.34f, 0.02f, 0.40f};
    }
    return {0.45f, 0.0f, 0.4f};
}

std::shared_ptr<const platform::Mesh> shared(platform::Mesh mesh) {
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

// A cylinder turned from the builder's Y axis onto the X axis (a wheel's axle).
platform::Mesh axle_cylinder(float radius, float width) {
    platform::Mesh m = platform::make_cylinder(radius, width, 20);
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        m.positions[i] = turn * m.positions[i];
        m.normals[i] = turn * m.normals[i];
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
    const CabinShape cabin = cabin_of(model.style);
    CarLayout l{};
    l.belt_height = model.height * (1.0f - cabin.height_share);
    const float centre = model.length * cabin.centre_share;
    l.cabin_front = centre + model.length * cabin.length_share * 0.5f;
    l.cabin_rear = centre - model.length * cabin.length_share * 0.5f;
    l.body_width = std::min(model.width, model.track + 0.12f);
    l.cabin_width = std::min(model.width * 0.86f, l.body_width - 0.1f);
    l.half_track = model.track * 0.5f;
    l.half_wheelbase = model.wheelbase * 0.5f;
    l.wheel_radius = model.wheel_radius;
    return l;
}

CarMeshes make_car_meshes(const CarModel& model) {
    const CarLayout l = car_layout(model);
    // The lower body rides at the axles, so the wheels show beneath it and a little beside it.
    const float clearance = model.wheel_radius * 0.8f;
    const float lower_height = l.belt_height - clearance;
    const float cabin_height = model.height - l.belt_height;
    const float cabin_length = l.cabin_front - l.cabin_rear;

    platform::Mesh body = platform::make_box({l.body_width, lower_height, model.length});
    for (glm::vec3& p : body.positions) {
        p.y += clearance + lower_height * 0.5f;
    }
    body.append(platform::make_box({l.cabin_width, cabin_height, cabin_length}),
                {0.0f, l.belt_height + cabin_height * 0.5f, (l.cabin_front + l.cabin_rear) * 0.5f});

    CarMeshes m;
    m.body = shared(std::move(body));
    m.windscreen = shared(platform::make_box({l.cabin_width * 0.92f, cabin_height * 0.8f, 0.03f}));
    m.rear_window = shared(platform::make_box({l.cabin_width * 0.85f, cabin_height * 0.7f, 0.03f}));
    m.side_window = shared(platform::make_box({0.03f, cabin_height * 0.7f, cabin_length * 0.8f}));
    m.stop_light = shared(platform::make_box({l.body_width * 0.18f, 0.09f, 0.04f}));
    m.rim = shared(axle_cylinder(model.wheel_radius * 0.62f, 0.235f));
    m.tyre = shared(axle_cylinder(model.wheel_radius, 0.22f));
    m.chock = shared(platform::make_box({model.track + 0.35f, 0.18f, 0.22f}));
    return m;
}

}  // namespace content
