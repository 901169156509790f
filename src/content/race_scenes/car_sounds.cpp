/*
 * Turns the state of a car's vehicle into sound on the audio sources of its named child objects.
 * The physics step picks the hardest impact on the body and plays a crash for it, while the frame
 * update starts, adjusts or stops the three loops from wheel slip, speed and boost. Both do
 * nothing until the vehicle exists.
 */
#include "content/race_scenes/car_sounds.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/vehicle/vehicle_components.h"

namespace content {

namespace {

// A muted source (the race mutes the player's car while paused) starts nothing and its loops stop,
// so they are not found half-way through when the race goes on.
void keep_looping(platform::AudioSource* s, bool on, float volume) {
    // A car whose template lacks the named child or its audio source simply stays silent.
    if (s == nullptr) {
        return;
    }
    if (!on || s->mute) {
        if (s->is_playing()) {
            s->stop();
        }
        return;
    }
    s->loop = true;
    s->volume = volume;
    // play() is called only on a stopped source, so a running loop is not restarted every frame
    // while its volume follows the car.
    if (!s->is_playing()) {
        s->play();
    }
}

}  // namespace

platform::AudioSource* CarSounds::source(const char* name) {
    platform::SceneObject* child = owner().find_child(name);
    return child != nullptr ? child->get<platform::AudioSource>() : nullptr;
}

// Impacts are those of the last physics step, so they are read once per step.
void CarSounds::on_fixed_update() {
    auto* root = owner().get<platform::VehicleRoot>();
    platform::Vehicle* v = root != nullptr ? root->vehicle() : nullptr;
    if (v == nullptr) {
        return;
    }
    const platform::BodyId body = v->body();
    float hardest = 0.0f;
    for (const auto& impact : v->world().last_impacts()) {
        if (impact.a == body || impact.b == body) {
            hardest = std::max(hardest, impact.impulse);
        }
    }
    const double now = engine().clock().time();
    // The gap keeps one collision that lasts several steps from restarting the crash sound at each
    // of them.
    if (hardest < crash_impulse || now - last_crash_ < crash_gap) {
        return;
    }
    platform::AudioSource* crash = source("crashsnd");
    if (crash == nullptr || crash->mute) {
        return;
    }
    // Stamped only when the sound really plays, so a knock while muted does not hold back the next
    // one.
    last_crash_ = now;
    crash->loop = false;
    crash->play();
}

void CarSounds::on_update() {
    const auto* root = owner().get<platform::VehicleRoot>();
    const platform::Vehicle* v = root != nullptr ? root->vehicle() : nullptr;
    if (v == nullptr) {
        return;
    }
    float slip = 0.0f;
    bool grounded = false;
    for (const platform::WheelState& w : v->wheels()) {
        if (w.grounded) {
            grounded = true;
            slip = std::max(slip, w.slip_speed);
        }
    }
    const float speed = v->speed();
    // The volume starts at one half: slip of 2.5 m/s gives 0.5, 5 m/s gives 0.75, and 7.5 m/s or
    // more gives 1.
    keep_looping(source("tirescreech"), slip > screech_slip,
                 std::clamp(0.5f + (slip - screech_slip) / 10.0f, 0.5f, 1.0f));
    keep_looping(source("wheelsnd"), grounded && speed > roll_min_speed,
                 std::clamp(speed / roll_full_speed, 0.1f, 1.0f));
    keep_looping(source("boostsnd"), v->boosting(), 1.0f);
}

}  // namespace content
