/*
 * Builds a garage screen's 3D stage in code and turns the car on it. Creation registers pictures
 * and materials, places props, camera and light, and hooks up the pointer events. Each update then
 * gathers drag, keys, stick or idle motion into one change of yaw_degrees, and turn_cars applies
 * that angle to the marker, the cars and the table's disc. BarFill is separate: it copies a scroll
 * bar's size into an image's fill.
 */
#include "content/showroom/showroom.h"

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "content/pictures/garage_pictures.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_bar.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

constexpr const char* kFloorMaterial = "Showroom/Floor";
constexpr const char* kTableMaterial = "Showroom/Turntable";
constexpr const char* kRingMaterial = "Showroom/Ring";
constexpr const char* kWallMaterial = "Showroom/Backdrop";
constexpr const char* kLampMaterial = "Showroom/Lamp";

void register_materials(platform::Resources& resources) {
    // One lookup stands for the whole set, since the five materials are added together. A new
    // material belongs below this test, or the second showroom would add it again.
    if (resources.has_material(kFloorMaterial)) {
        return;
    }
    platform::Material floor;
    floor.colour = {0.075f, 0.09f, 0.11f, 1.0f};
    floor.specular = 0.25f;
    floor.shininess = 40.0f;
    resources.add_material(kFloorMaterial, floor);
    platform::Material table;
    table.colour = {0.24f, 0.27f, 0.31f, 1.0f};
    table.specular = 0.55f;
    table.shininess = 60.0f;
    resources.add_material(kTableMaterial, table);
    platform::Material ring;
    ring.kind = platform::MaterialKind::emissive;
    ring.colour = {1.0f, 0.706f, 0.0f, 1.0f};
    resources.add_material(kRingMaterial, ring);
    platform::Material wall;
    wall.colour = {0.1f, 0.13f, 0.17f, 1.0f};
    wall.specular = 0.0f;
    resources.add_material(kWallMaterial, wall);
    platform::Material lamp;
    lamp.kind = platform::MaterialKind::emissive;
    lamp.colour = {0.85f, 0.9f, 1.0f, 1.0f};
    resources.add_material(kLampMaterial, lamp);
}

// Creates a named object for one piece of the stage. The mesh is moved into shared, constant
// storage, so it should not be needed by the caller afterwards.
platform::SceneObject& prop(platform::Engine& engine, const char* name, platform::Mesh mesh, const char* material,
                            glm::vec3 position) {
    platform::SceneObject& o = engine.create_object(name);
    o.add<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(std::move(mesh)), material);
    o.set_local_position(position);
    return o;
}

}  // namespace

void Showroom::bindings(platform::Bindings<Showroom>& b) {
    b.field("marker", &Showroom::marker);
}

// The order matters: the props name materials that must be registered first, and the closing
// turn_cars puts the disc and any car already present at the starting angle before the first
// update.
void Showroom::on_create() {
    register_garage_pictures(engine().resources());
    register_materials(engine().resources());
    build_stage();
    auto& events = owner().add<platform::PointerEvents>();
    // Records the pointer's place at the press, so that the first update measures movement from
    // here and the table does not jump from an old position.
    events.on_down = [this] {
        dragging_ = true;
        last_pointer_ = engine().input().pointer_position();
        idle_seconds_ = 0.0f;
    };
    events.on_up = [this] { dragging_ = false; };
    turn_cars();
}

void Showroom::build_stage() {
    platform::Engine& e = engine();
    prop(e, "ShowroomFloor", platform::make_quad({80.0f, 80.0f}), kFloorMaterial, {0.0f, -0.02f, 0.0f});
    // The table's top is the car's floor; a lit band round its edge shows where it ends.
    prop(e, "TurntableRing", platform::make_cylinder(3.45f, 0.05f, 72), kRingMaterial, {0.0f, -0.045f, 0.0f});
    prop(e, "Turntable", platform::make_cylinder(3.3f, 0.06f, 72), kTableMaterial, {0.0f, -0.03f, 0.0f});
    prop(e, "ShowroomBackdrop", platform::make_box({90.0f, 30.0f, 0.5f}), kWallMaterial, {0.0f, 14.0f, 26.0f});
    // A strip of soft lamps along the backdrop reads as the showroom's ceiling light.
    prop(e, "ShowroomLamps", platform::make_box({30.0f, 0.25f, 0.2f}), kLampMaterial, {0.0f, 9.0f, 25.6f});

    platform::SceneObject& camera_object = e.create_object("ShowroomCamera");
    auto& camera = camera_object.add<platform::Camera>();
    camera.fov_degrees = field_of_view;
    camera.clear_colour = {0.05f, 0.065f, 0.085f, 1.0f};
    camera.near_plane = 0.3f;
    camera.far_plane = 200.0f;
    // Eye and target share the same x, so look_offset_x slides the view sideways without turning
    // it. With the defaults the eye is 9.6 back and 1.85 above the target, a downward tilt of
    // about 11 degrees, and a car at x 0 appears right of the middle.
    const glm::vec3 eye(look_offset_x, camera_height, -camera_distance);
    const glm::vec3 target(look_offset_x, look_height, 0.0f);
    camera_object.set_local_position(eye);
    camera_object.set_local_rotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.0f, 1.0f, 0.0f)));

    // Key light from high front-left, warm; the ambient fills the shadow side cool.
    platform::SceneObject& sun_object = e.create_object("ShowroomKeyLight");
    auto& sun = sun_object.add<platform::DirectionalLight>();
    sun.colour = {1.0f, 0.95f, 0.88f};
    sun.intensity = 1.15f;
    sun.ambient = {0.36f, 0.4f, 0.48f};
    // The direction the light travels: rightwards, down and away from the camera. It is normalised
    // because quatLookAtLH expects a unit vector, as for the camera above.
    const glm::vec3 to_car = glm::normalize(glm::vec3(0.55f, -0.8f, 0.45f));
    sun_object.set_local_rotation(glm::quatLookAtLH(to_car, glm::vec3(0.0f, 1.0f, 0.0f)));
}

// Sets the absolute angle instead of adding to the old one, so it can be repeated without drift.
// Running it on each update also puts a car built in the meantime onto the table at the current
// angle.
void Showroom::turn_cars() {
    platform::SceneObject* table = engine().resolve(marker);
    const glm::quat turn = glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    if (table != nullptr) {
        table->set_local_rotation(turn);
    }
    // Without a marker the cars stand at the world's origin, where build_stage centres the table.
    const glm::vec3 centre = table != nullptr ? table->world_position() : glm::vec3(0.0f);
    for (const auto& root : engine().scene().roots()) {
        // Looks at root objects only; a car parented to something else is left alone. Destroyed
        // ones may still be listed while a replacement is already there.
        if (root->name() == cls_LogicaNegocio::vehicle_name && !root->is_destroyed()) {
            root->set_world_position(centre);
            root->set_world_rotation(turn);
        }
    }
    if (platform::SceneObject* disc = engine().scene().find("Turntable")) {
        disc->set_local_rotation(turn);
    }
}

void Showroom::on_update() {
    platform::Engine& e = engine();
    // Unscaled time keeps the table moving when the game's time is slowed or stopped.
    const float dt = e.clock().unscaled_delta();
    const platform::Input& input = e.input();
    float turn = 0.0f;
    if (dragging_) {
        const glm::vec2 now = input.pointer_position();
        const auto& screen = e.services().screen();
        // Converts pixels to canvas units, so dragging across the same share of the window turns
        // the car equally at any resolution. The lower limit of 1 prevents division by zero.
        const float to_canvas = platform::reference_canvas_width / static_cast<float>(std::max(1, screen.width()));
        // A drag is already a distance, so it is not multiplied by dt. With the default speed, 100
        // canvas units to the right give -45 degrees.
        turn -= (now.x - last_pointer_.x) * to_canvas * drag_speed;
        last_pointer_ = now;
        // Ends the drag even if no release event reached this object; the movement of this last
        // update still counts.
        if (!input.pointer_button(0) && input.touch_count() == 0) {
            dragging_ = false;
        }
    }
    float keys = 0.0f;
    keys += input.key(platform::Key::d) ? 1.0f : 0.0f;
    keys -= input.key(platform::Key::a) ? 1.0f : 0.0f;
    if (const platform::Gamepad* pad = input.first_gamepad()) {
        const float stick = pad->axes[2];
        // Small deflections are ignored so that a stick resting off centre neither turns the car
        // nor resets the idle time. Beyond that it adds to the keys, so D with a full stick turns
        // at double speed.
        if (std::fabs(stick) > 0.2f) {
            keys += stick;
        }
    }
    turn += keys * key_speed * dt;
    // A pointer held still also counts as activity, so the car stays put under the finger. After
    // more than 4 seconds without input the table turns by itself, a full circle in 45 seconds at
    // the default speed. The counter starts at 10, so a fresh screen turns at once.
    if (turn != 0.0f || dragging_) {
        idle_seconds_ = 0.0f;
    } else {
        idle_seconds_ += dt;
        if (idle_seconds_ > 4.0f) {
            turn = idle_speed * dt;
        }
    }
    // Keeps the angle small so that precision does not suffer over a long stay: 359 plus 2 becomes
    // 1. fmod keeps the sign, so turning the other way gives values down to just above -360, which
    // serve as well.
    yaw_degrees = std::fmod(yaw_degrees + turn, 360.0f);
    turn_cars();
}

void BarFill::bindings(platform::Bindings<BarFill>&) {}

namespace {

// A bar on the object itself wins over one on its parent; the search goes no higher and gives null
// when neither has one.
platform::ScrollBar* bar_of(platform::SceneObject& o) {
    if (auto* bar = o.get<platform::ScrollBar>()) {
        return bar;
    }
    return o.parent() == nullptr ? nullptr : o.parent()->get<platform::ScrollBar>();
}

}  // namespace

void BarFill::on_create() {
    if (platform::ScrollBar* bar = bar_of(owner())) {
        bar->set_enabled(false);  // the fill draws the level in the bar's own colour
    }
    // Sets the fill at once, so that it does not show a wrong length until the first update.
    on_update();
}

void BarFill::on_update() {
    platform::ScrollBar* bar = bar_of(owner());
    auto* image = owner().get<platform::Image>();
    // Both parts are looked up anew each time; if either is missing the fill stays as it was. A
    // bar size of 0.7 gives a fill of 0.7.
    if (bar != nullptr && image != nullptr) {
        image->fill_amount = bar->size();
    }
}

}  // namespace content
