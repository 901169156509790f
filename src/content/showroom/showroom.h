#pragma once
// The garage screens' 3D showroom: a turntable under a key light and a soft fill, a floor that
// fades into a dark backdrop, and a camera framing the car between the screen's panels. It sits on
// a full-screen, see-through UI object drawn first, so that dragging on the free part of the
// screen (mouse or touch) turns the car; A and D or the right stick turn it too, and when nobody
// touches it the table turns slowly by itself. The car builds place their car ("Vehiculo_User") at
// the marker; the table turns the marker and every car standing on it.
#include <glm/vec2.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/object_handle.h"

namespace content {

class Showroom : public platform::Behaviour {
  public:
    // The car's position (the controller's showroom position object).
    platform::ObjectHandle marker;
    // Degrees the table stands at; the car shows its front three-quarters at the start.
    float yaw_degrees = 215.0f;
    // Degrees per second when idle, and per canvas unit dragged.
    float idle_speed = 8.0f;
    float drag_speed = 0.45f;
    float key_speed = 120.0f;
    // Camera: distance from the table's centre, height, and the point it looks at.
    float camera_distance = 9.6f;
    float camera_height = 2.3f;
    float look_height = 0.45f;
    float field_of_view = 30.0f;
    // Shifts the framing sideways (canvas panels on one side).
    float look_offset_x = -1.1f;

    static void bindings(platform::Bindings<Showroom>& b);

    void on_create() override;
    void on_update() override;

    bool dragging() const { return dragging_; }

  private:
    void build_stage();
    void turn_cars();

    bool dragging_ = false;
    glm::vec2 last_pointer_{0.0f};
    float idle_seconds_ = 10.0f;
};

// Keeps a bar's coloured fill (the Image on this object) as long as its level bar says: the bar is
// the ScrollBar on this object or its parent, which then draws no handle of its own.
class BarFill : public platform::Behaviour {
  public:
    static void bindings(platform::Bindings<BarFill>& b);
    void on_create() override;
    void on_update() override;
};

}  // namespace content
