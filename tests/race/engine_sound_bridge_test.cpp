// The engine-sound bridges: what they write into the engine-sound components.
#include <gtest/gtest.h>

#include <cmath>

#include "race_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "race/EngineSoundBridge.h"

using namespace race_test;

// Builds a car by hand with fake vehicle and engine parts and hangs a sound and its bridge on a
// child of it. The tests change the fakes, run a frame, and read what the bridge wrote into the
// sound.
class PuenteTest : public CarreraTest {
  protected:
    // A car whose engine sits at "engine", or at "chassis/engine" when asked.
    template <class Puente, class Sonido>
    Puente& armar(bool bol_pEnChasis = false) {
        // A test may call this more than once. Each call adds another car of the same name, and
        // vehiculo, motor and fuente_motor then point to the newest; a test that needs the earlier
        // ones must save them first.
        auto& carro = motor_.create_object("Vehiculo_User");
        vehiculo = &carro.add<FakeVehicle>();
        platform::SceneObject& padre = bol_pEnChasis ? carro.create_child("chassis") : carro;
        auto& motor_obj = padre.create_child("engine");
        motor = &motor_obj.add<FakeEngineModel>();
        // The engine has an audio source of its own so that its removal by the bridge can be seen.
        fuente_motor = &motor_obj.add<platform::AudioSource>();
        auto& sonido_obj = carro.create_child("Engine_Sound");
        // The sound sits on the same object as the bridge, where the first test reads it through
        // owner().
        sonido_obj.add<Sonido>();
        Puente& puente = sonido_obj.add<Puente>();
        return puente;
    }

    FakeVehicle* vehiculo = nullptr;
    FakeEngineModel* motor = nullptr;
    platform::AudioSource* fuente_motor = nullptr;
};

TEST_F(PuenteTest, FirstFrameFindsTheEngineRemovesItsSoundAndSetsTheTopSpeed) {
    for (bool en_chasis : {false, true}) {
        auto& puente = armar<EngineSoundBridge, platform::EngineSound>(en_chasis);
        // A value the bridge has to overwrite, so that the 250 checked below cannot be something
        // left alone.
        puente.owner().get<platform::EngineSound>()->top_speed_kmh = 99.0f;
        motor_.run_frame();
        EXPECT_FLOAT_EQ(puente.sound()->top_speed_kmh, 250.0f);
        // gm tells whether the engine was found. Both places are tried, since a car may carry its
        // engine on the root or under the chassis.
        EXPECT_TRUE(puente.gm) << "engine " << (en_chasis ? "under the chassis" : "on the root")
                               << " not found";
        motor_.run_frame();  // removal takes effect at the end of the frame
        EXPECT_EQ(motor_.resolve(puente.engineObject)->get<platform::AudioSource>(), nullptr);
    }
}

// At 120 km/h with the throttle closed the engine speed drops by 22 a frame, until it is at or
// below 900.
TEST_F(PuenteTest, ReleasedThrottleLetsTheEngineSpeedFallByTheCarSpeed) {
    auto& puente = armar<EngineSoundBridge, platform::EngineSound>();
    motor_.run_frame();
    auto* s = puente.sound();
    // The vehicle's speed is in metres per second: 120 / 3.6 is about 33.3, which the sound must
    // show as 120 km/h.
    vehiculo->speed_ms = 120.0f / 3.6f;
    vehiculo->throttle = 0.0f;
    s->engine_rpm = 3000.0f;
    motor_.run_frame();
    EXPECT_NEAR(s->engine_rpm, 3000.0f - 22.0f, 1e-3);
    // From 2978 it takes 95 steps of 22 to reach 888, the first value not above 900, where it
    // stays. 200 frames are more than enough, and the two bounds allow for a last step that goes
    // past 900 by less than 22.
    for (int i = 0; i < 200; ++i) {
        motor_.run_frame();
    }
    EXPECT_LE(s->engine_rpm, 900.0f);
    EXPECT_GT(s->engine_rpm, 900.0f - 22.0f);
    EXPECT_FLOAT_EQ(s->car_speed_kmh, 120.0f);
    // A value close to zero is not lowered further but put back to 900 in a single frame.
    s->engine_rpm = 0.5f;
    motor_.run_frame();
    EXPECT_FLOAT_EQ(s->engine_rpm, 900.0f);
}

// A sensitivity of 5 is below the least value accepted, so the bridge itself raises it to 10.
TEST_F(PuenteTest, OpenThrottleFollowsThePitchAndRpmSensityIsRaisedToTen) {
    auto& puente = armar<EngineSoundBridge, platform::EngineSound>();
    puente.rpmSensity = 5.0f;
    motor->rpm = 7000.0f;  // the top engine speed: full target pitch
    vehiculo->throttle = 1.0f;
    // The pitch moves towards its target over several frames; 120 give it time to settle within
    // the tolerances below.
    motor_.run_frames(120);
    EXPECT_FLOAT_EQ(puente.rpmSensity, 10.0f);
    EXPECT_NEAR(puente.targetPitch, 1.0f, 1e-5);
    EXPECT_NEAR(puente.pitch, motor->max_p, 1e-3);
    const float limite = puente.sound()->rpm_limit;
    // The quotient is worked out first and then taken from the pitch. With a pitch of 1, a
    // quotient of 0.5 and a limit of 8000, for instance, it would be 0.5 x 8000 - 800 = 3200.
    EXPECT_NEAR(puente.sound()->engine_rpm,
                (puente.pitch - motor->min_p / motor->max_p) * limite - limite / 10.0f, 0.5f);
}

// With the pitch rise on, the factor is the sine of half a turn spread over the delay: a quarter
// of 0.4 s gives sin(45 degrees), about 0.71, half gives 1, and the end gives 0 again.
TEST_F(PuenteTest, ShiftFactorRisesToOneAtHalfTheDelayAndFallsBack) {
    // shift_factor is static and needs only the engine model, so neither a car nor a frame is
    // required here.
    FakeEngineModel m;
    m.shifting_flag = true;
    m.pitch_up_between_shifts = true;
    m.delay = 0.4f;
    const std::pair<float, float> curva[] = {{0.0f, 0.0f},
                                             {0.1f, std::sin(0.25f * 3.14159265f)},
                                             {0.2f, 1.0f},
                                             {0.3f, std::sin(0.75f * 3.14159265f)},
                                             {0.4f, 0.0f}};
    for (auto [t, esperado] : curva) {
        m.time_in_shift = t;
        EXPECT_NEAR(EngineSoundBridge::shift_factor(m), esperado, 1e-5) << t;
    }
    m.pitch_up_between_shifts = false;
    // 0.5 squared is 0.25, less than the delay of 0.4, so the factor is 0.25 / 0.4 = 0.625.
    m.time_in_shift = 0.5f;  // min(delay, t^2) / delay
    EXPECT_NEAR(EngineSoundBridge::shift_factor(m), 0.25f / 0.4f, 1e-6);
    // Outside a gear change the factor is 1, whatever time is left in time_in_shift.
    m.shifting_flag = false;
    EXPECT_FLOAT_EQ(EngineSoundBridge::shift_factor(m), 1.0f);
}

// The pedal counts as pressed with an open throttle, or when braking while reversing if the brake
// doubles as reverse. During a gear change the full edition lifts it only if its setting says so;
// the mobile one lifts it even in the row where that setting is False.
TEST_F(PuenteTest, GasPedalRules) {
    using R = EngineSoundBridge::ReleaseGasPedalAtShifting;
    struct Caso {
        const char* nombre;
        float acelerador;
        bool cambiando;
        R ajuste;
        bool freno_reversa;
        bool reversa;
        float freno;
        bool completo;  // full edition
        bool movil;     // mobile edition
    };
    const Caso casos[] = {
        {"throttle closed", 0.0f, false, R::True, false, false, 0.0f, false, false},
        {"throttle open", 0.6f, false, R::True, false, false, 0.0f, true, true},
        {"lifted while shifting", 0.6f, true, R::True, false, false, 0.0f, false, false},
        {"kept while shifting", 0.6f, true, R::False, false, false, 0.0f, true, false},
        {"braking backwards", 0.0f, false, R::True, true, true, 0.5f, true, true},
        {"braking, not reversing", 0.0f, false, R::True, true, false, 0.5f, false, false},
        {"reversing without brake-is-reverse", 0.0f, false, R::True, false, true, 0.5f, false, false},
    };
    auto& completo = armar<EngineSoundBridge, platform::EngineSound>();
    // The second armar() call moves vehiculo and motor to the mobile car, so the pointers of the
    // first are kept here.
    auto* vehiculo_completo = vehiculo;
    auto* motor_completo = motor;
    auto& movil = armar<EngineSoundBridgeMobile, EngineSoundMobile>();
    motor_.run_frame();
    for (const Caso& c : casos) {
        completo.releaseGasPedalAtShifting = c.ajuste;
        // Both cars get the same input, so a difference between the two results can come only from
        // the bridges.
        for (auto [v, m] : {std::pair{vehiculo_completo, motor_completo}, std::pair{vehiculo, motor}}) {
            v->throttle = c.acelerador;
            v->brake_reverse = c.freno_reversa;
            v->reversing_flag = c.reversa;
            v->brake = c.freno;
            m->shifting_flag = c.cambiando;
        }
        motor_.run_frame();
        EXPECT_EQ(completo.sound()->gas_pedal, c.completo) << c.nombre;
        EXPECT_EQ(movil.sound_mob()->gas_pedal, c.movil) << c.nombre << " (mobile)";
        EXPECT_EQ(completo.sound()->reversing, c.reversa) << c.nombre;
        EXPECT_EQ(completo.sound()->shifting, c.cambiando) << c.nombre;
    }
}

// Both starting values are tried, because a ShiftType that wrote one fixed value could pass from
// one of them.
TEST_F(PuenteTest, ShiftTypeTwiceRestoresTheSetting) {
    auto& puente = armar<EngineSoundBridge, platform::EngineSound>();
    for (auto inicio : {EngineSoundBridge::ReleaseGasPedalAtShifting::True,
                        EngineSoundBridge::ReleaseGasPedalAtShifting::False}) {
        puente.releaseGasPedalAtShifting = inicio;
        puente.ShiftType();
        EXPECT_NE(puente.releaseGasPedalAtShifting, inicio);
        puente.ShiftType();
        EXPECT_EQ(puente.releaseGasPedalAtShifting, inicio);
    }
}

// The bridge turns its sound component off, not itself: it has to go on running to notice that the
// engine is back.
TEST_F(PuenteTest, DeadOrStoppedEngineSilencesTheSoundUntilItRunsAgain) {
    auto& puente = armar<EngineSoundBridge, platform::EngineSound>();
    motor->rpm = 3500.0f;
    motor_.run_frames(3);
    EXPECT_TRUE(puente.sound()->enabled());
    EXPECT_FLOAT_EQ(puente.airPitch, 1.0f);
    motor->ignition_on = false;
    motor_.run_frame();
    EXPECT_FALSE(puente.sound()->enabled());
    EXPECT_FLOAT_EQ(puente.targetPitch, 0.0f);
    // The ignition goes back on first, so that zero health is the only reason left for silence.
    motor->ignition_on = true;
    motor->health_value = 0.0f;
    motor_.run_frame();
    EXPECT_FALSE(puente.sound()->enabled());
    // Half health is enough for the sound to return; damage short of zero does not silence it.
    motor->health_value = 0.5f;
    motor_.run_frame();
    EXPECT_TRUE(puente.sound()->enabled()) << "the sound never came back";
}
