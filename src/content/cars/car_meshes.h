#pragma once
// The geometry of one car model, built once and shared by every instance of its templates.
// Car space: +Z forward, +Y up, +X to the car's left, origin on the ground under the centre.
#include <memory>

#include <glm/vec3.hpp>

#include "content/cars/car_models.h"
#include "platform/render/mesh.h"

namespace content {

struct CarMeshes {
    std::shared_ptr<const platform::Mesh> body;  // the painted shell
    std::shared_ptr<const platform::Mesh> windscreen;
    std::shared_ptr<const platform::Mesh> rear_window;
    std::shared_ptr<const platform::Mesh> side_left;
    std::shared_ptr<const platform::Mesh> side_right;
    std::shared_ptr<const platform::Mesh> trim;        // bumpers, sills, grille
    std::shared_ptr<const platform::Mesh> head_lamps;
    std::shared_ptr<const platform::Mesh> stop_light;  // the lamp's housing (painted by assembly)
    std::shared_ptr<const platform::Mesh> stop_lens;   // the red lens over it, which glows on braking
    std::shared_ptr<const platform::Mesh> rim;         // along the wheel's axle (X); its faces carry the rim style
    std::shared_ptr<const platform::Mesh> tyre;        // the rim's barrel inside the tyre (rim material)
    std::shared_ptr<const platform::Mesh> sidewall;    // the rubber: tread and sidewalls
    std::shared_ptr<const platform::Mesh> chock;
};

// Where the parts of a model sit, in car space.
struct CarLayout {
    float belt_height;  // top of the lower body, bottom of the windows
    float cabin_front;  // z of the windscreen's foot
    float cabin_rear;   // z of the rear window's foot
    float roof_front;   // z of the windscreen's top
    float body_width;   // the lower body, wheel face to wheel face
    float cabin_width;
    glm::vec3 wheel(int index) const;  // 0 FL, 1 FR, 2 RL, 3 RR: the wheel centre
    float half_track;
    float half_wheelbase;
    float wheel_radius;
    glm::vec3 tail_lamp;  // centre of the left tail lamp
};

CarLayout car_layout(const CarModel& model);
CarMeshes make_car_meshes(const CarModel& model);

}  // namespace content
