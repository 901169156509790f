/*
 * Derives a smoothed engine pitch from rpm, gear shifts and health, then turns it into the rpm,
 * pedal, speed and reverse inputs of a sound component. on_start climbs to the root of the object
 * tree and binds the sound, vehicle and engine references there; on_update does nothing unless all
 * three resolve. The base template holds the whole calculation, and the two derived classes supply
 * the component type and the answer of pedal_with_throttle. The pitch carries over from one update
 * to the next, so each result depends on the previous one.
 */
#pragma once
// Every frame, reads the vehicle-physics state of its car and writes the engine-sound component's
// inputs. Sits next to the engine-sound component ("Engine_Sound" of the player's car).
#include <cmath>
#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/engine.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "race/engine_sound_port.h"

// The steps both editions share; S is the engine-sound component they drive.
template <class S>
class EngineSoundBridgeBase : public platform::Behaviour {
  public:
    platform::ComponentRef<S> sound_component;
    PortRef<port::VehiclePort> vp;
    PortRef<port::EngineModelPort> gm;  // also the drive-force output and the engine
    platform::ObjectHandle engineObject;
    float pitch = 0.0f;
    float airPitch = 0.0f;
    float pitchFactor = 0.0f;
    float targetPitch = 0.0f;
    platform::ObjectHandle car;
    float rpmSensity = 20.0f;

    void on_start() override {
        const platform::SceneObject* raiz = &owner();
        while (raiz->parent() != nullptr) {
            raiz = raiz->parent();
        }
        car = raiz->handle();
        // The engine is looked up by name under the root first, then by the path "chassis/engine".
        // With neither, engineObject stays empty.
        platform::SceneObject* motor = raiz->find_child("engine");
        if (motor == nullptr) {
            motor = raiz->find("chassis/engine");
        }
        engineObject = motor != nullptr ? motor->handle() : platform::ObjectHandle{};
        sound_component = owner().template get<S>();
        vp = PortRef<port::VehiclePort>(raiz->template get<port::VehiclePort>());
        gm = PortRef<port::EngineModelPort>(port_of<port::EngineModelPort>(motor));
        if (motor != nullptr) {
            // This sound replaces the vehicle package's own engine sound.
            if (auto* fuente = motor->template get<platform::AudioSource>()) {
                fuente->destroy();
            }
        }
        if (S* s = sound_component.get()) {
            s->top_speed_kmh = 250.0f;
        }
    }

    void on_update() override {
        S* s = sound_component.get();
        port::VehiclePort* v = vp.get();
        port::EngineModelPort* m = gm.get();
        if (s == nullptr || v == nullptr || m == nullptr) {
            return;
        }
        // Metres per second to km/h: 10 becomes 36.
        s->car_speed_kmh = v->speed() * 3.6f;
        s->shifting = m->shifting();
        if (!m->ignition()) {
            targetPitch = 0.0f;
        }
        if (m->ignition() && m->health() > 0.0f) {
            // The sound is switched off and on through its component: a deactivated object would
            // stop this bridge too, and the engine could never be heard again.
            s->set_enabled(true);
            airPitch = 1.0f;
            pitchFactor = shift_factor(*m) * airPitch;
            const float top = m->top_engine_speed();
            // The rpm is scaled to thousands before the division: 3000 rpm with a top of 6 and a
            // factor of 1 gives 0.5. A top of zero gives 0 instead of a division by zero.
            targetPitch = top != 0.0f ? std::fabs(m->feedback_rpm() * 0.001f / top) * pitchFactor : 0.0f;
            const float t = targetPitch < 0.0f ? 0.0f : (targetPitch > 1.0f ? 1.0f : targetPitch);
            const float p = m->min_pitch() + (m->max_pitch() - m->min_pitch()) * t;
            const float dt = engine().clock().delta();
            // Moves a share of the way to the target, 20% for a 0.01 s frame. The cap at 1 makes
            // frames of 0.05 s or longer land on the target instead of overshooting it.
            pitch = pitch + (p - pitch) * std::fmin(1.0f, dt * 20.0f);
            const float dano = 1.0f - m->health();
            // Damage adds a tremble whose speed and size both grow as health falls; at full health
            // dano is 0 and the term vanishes.
            pitch += std::sin(static_cast<float>(engine().clock().time()) * 200.0f * dano) * dano * 0.1f *
                     m->damage_pitch_wiggle();
        } else {
            s->set_enabled(false);
        }

        const float limite = s->rpm_limit;
        if (v->throttle_input() > 0.0f) {
            const float cociente = m->max_pitch() != 0.0f ? m->min_pitch() / m->max_pitch() : 0.0f;
            // With pitch 1, pitch limits 0.5 and 1, an rpm limit of 8000 and rpmSensity 20, this
            // gives 0.5 * 8000 - 400 = 3600. A pitch below the quotient gives a negative rpm.
            s->engine_rpm = (pitch - cociente) * limite - limite / rpmSensity;
        } else {
            // With the throttle closed the rpm falls on each update, faster at speed: by 20 at 100
            // km/h. The second test lifts a value below 1, which the formula above can leave
            // behind, to the idle figure of 900.
            if (s->engine_rpm > 900.0f) {
                s->engine_rpm -= s->car_speed_kmh / 10.0f + 10.0f;
            }
            if (s->engine_rpm < 1.0f) {
                s->engine_rpm = 900.0f;
            }
        }
        if (rpmSensity < 10.0f) {
            rpmSensity = 10.0f;
        }
        s->gas_pedal = v->throttle_input() != 0.0f && pedal_with_throttle(*m);
        s->reversing = v->reversing();
        // Here the brake control is what drives the car backwards, so pressing it has to sound
        // like pressing the gas.
        if (v->brake_is_reverse() && v->reversing() && v->brake_input() > 0.0f) {
            s->gas_pedal = true;
        }
    }

    // Shift factor of the pitch: 1 out of a shift.
    static float shift_factor(const port::EngineModelPort& m) {
        if (!m.shifting()) {
            return 1.0f;
        }
        // Both formulas below divide by the delay, so a zero or negative one leaves the pitch
        // unscaled.
        const float retardo = m.shift_delay();
        if (retardo <= 0.0f) {
            return 1.0f;
        }
        const float t = m.shift_time();
        if (m.pitch_increase_between_shifts()) {
            // Half a sine wave over the shift: 0 at the start, 1 at half the delay and 0 again at
            // its end.
            return std::sin(t / retardo * 3.14159265f);
        }
        // Grows with the square of the time and is capped at 1: with a delay of 1, a time of 0.5
        // gives 0.25.
        return std::fmin(retardo, t * t) / retardo;
    }

  protected:
    // With the throttle open: whether the gas pedal counts as pressed.
    virtual bool pedal_with_throttle(const port::EngineModelPort& m) const = 0;
};

class EngineSoundBridge : public EngineSoundBridgeBase<platform::EngineSound> {
  public:
    // True is stored as 0, so the number reads the opposite way to a bool.
    enum class ReleaseGasPedalAtShifting : std::int32_t { True = 0, False = 1 };
    ReleaseGasPedalAtShifting releaseGasPedalAtShifting = ReleaseGasPedalAtShifting::True;

    platform::EngineSound* sound() const { return sound_component.get(); }
    void ShiftType();

  protected:
    bool pedal_with_throttle(const port::EngineModelPort& m) const override;
};

class EngineSoundBridgeMobile : public EngineSoundBridgeBase<EngineSoundMobile> {
  public:
    EngineSoundMobile* sound_mob() const { return sound_component.get(); }

  protected:
    bool pedal_with_throttle(const port::EngineModelPort& m) const override;
};
