#pragma once
// The parametric body every car is drawn with: cross-sections swept along the car, each a shape of
// floor, sill, flank, shoulder, glass and roof whose heights follow the model's side profile
// (nose, bonnet, windscreen, roof, rear window, boot or hatch) and whose widths taper at the ends;
// the sills rise over the wheels into arches. The style picks the profile, the model's size scales
// it, and a nudge from the model's name keeps two models of a style apart.
//
// Car space: +Z forward, +Y up, +X to the car's left, origin on the ground under the centre.
#include <vector>

#include "content/cars/car_models.h"
#include "platform/render/mesh.h"

namespace content {

// Where along the car (shares of its length from the nose) and how high (shares of its height)
// the profile bends.
struct BodyProfile {
    float screen_base = 0.36f;  // windscreen foot
    float screen_top = 0.50f;   // windscreen top, front of the roof
    float roof_end = 0.72f;     // back of the roof
    float deck = 0.84f;         // foot of the rear window: the boot lid or the hatch
    float nose = 0.52f;         // height of the nose
    float belt = 0.60f;         // bottom of the side windows
    float boot = 0.66f;         // height of the boot lid at its front
    float tail = 0.60f;         // height of the tail
    float cabin_width = 0.72f;  // roof width as a share of the body's
};

BodyProfile body_profile(const CarModel& model);

struct BodyMeshes {
    platform::Mesh paint;        // the painted shell
    platform::Mesh windscreen;   // glass, each laid 1 cm over the shell
    platform::Mesh rear_window;
    platform::Mesh side_left;
    platform::Mesh side_right;
    platform::Mesh trim;         // bumpers, sills and grille in dark plastic
    platform::Mesh head_lamps;
    glm::vec3 tail_lamp{0.0f};   // centre of the left tail lamp (the right one mirrors it)
    glm::vec2 tail_lamp_size{0.3f, 0.1f};
};

BodyMeshes make_body(const CarModel& model);

// Height of the body's top line at z (car space), for placing cameras and lamps.
float body_top(const CarModel& model, float z);

}  // namespace content
