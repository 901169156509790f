/*
 * Gives race tests a headless engine and plain components that take the place of the vehicle
 * package behind the port interfaces. A test adds a fake to a scene object, runs frames or calls
 * race code, then reads the fake's public fields to see what was set, or writes them first to
 * choose what the race code will read. The fixture class gives each test its own temporary data
 * folder and binds the rules to its engine. The race classes keep their state in statics shared by
 * the whole process, so the fixture resets them both before and after a test.
 */
#pragma once
// A headless engine bound to the game's rules, with every run-wide and race global back at its start
// value, and small stand-ins for the vehicle package's pieces that record what the race sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "race/track_aids.h"
#include "race/checkpoint_race.h"
#include "race/cls_ActivadorPosicion.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_BarraTiempoContador.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "race/vehicle_ports.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace race_test {

// Setters write the same public fields that the getters return, so a test can preset an input or
// read back what the race code asked for. Speed, reversing and brake-as-reverse have no setter in
// the port, so the test writes those fields directly.
class FakeVehicle : public platform::Component, public port::VehiclePort {
  public:
    // Metres per second: a test that wants 90 km/h stores 90 / 3.6 = 25.
    float speed_ms = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    bool boost = false;
    float steering = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    bool reversing_flag = false;
    bool brake_reverse = false;
    // Counts calls to place(), so a test can tell a car put back on the same spot from one that
    // was not placed at all.
    int placed = 0;
    glm::vec3 placed_at{0.0f};
    // glm::quat takes w first, so this is the identity rotation.
    glm::quat placed_rotation{1.0f, 0.0f, 0.0f, 0.0f};

    float speed() const override { return speed_ms; }
    float throttle_input() const override { return throttle; }
    float brake_input() const override { return brake; }
    bool reversing() const override { return reversing_flag; }
    bool brake_is_reverse() const override { return brake_reverse; }
    void set_throttle(float v) override { throttle = v; }
    void set_brake(float v) override { brake = v; }
    void set_handbrake(float v) override { handbrake = v; }
    void set_boost(bool on) override { boost = on; }
    void set_steering(float v) override { steering = v; }
    void set_yaw(float v) override { yaw = v; }
    void set_pitch(float v) override { pitch = v; }
    // Moves the owning object as well as recording the call, so code that reads the car's world
    // position or rotation afterwards sees the new pose.
    void place(const glm::vec3& p, const glm::quat& r) override {
        ++placed;
        placed_at = p;
        placed_rotation = r;
        owner().set_world_position(p);
        owner().set_world_rotation(r);
    }
};

// The torque curve is the one value the race writes through this port; the rest are readings that
// a test sets in the fields.
class FakeEngineModel : public platform::Component, public port::EngineModelPort {
  public:
    // Empty until a curve is handed over. Each call replaces the whole list, so its size is that
    // of the last curve and not a running total.
    std::vector<port::TorqueKey> curve;
    bool shifting_flag = false;
    bool pitch_up_between_shifts = false;
    float delay = 0.2f;
    float time_in_shift = 0.0f;
    float top_krpm = 7.0f;
    float rpm = 0.0f;
    bool ignition_on = true;
    float health_value = 1.0f;
    float min_p = 0.6f;
    float max_p = 1.9f;
    float wiggle = 0.0f;

    void set_torque_curve(const std::vector<port::TorqueKey>& keys) override { curve = keys; }
    bool shifting() const override { return shifting_flag; }
    bool pitch_increase_between_shifts() const override { return pitch_up_between_shifts; }
    float shift_delay() const override { return delay; }
    float shift_time() const override { return time_in_shift; }
    float top_engine_speed() const override { return top_krpm; }
    float feedback_rpm() const override { return rpm; }
    bool ignition() const override { return ignition_on; }
    float health() const override { return health_value; }
    float min_pitch() const override { return min_p; }
    float max_pitch() const override { return max_p; }
    float damage_pitch_wiggle() const override { return wiggle; }
};

class FakeGearbox : public platform::Component, public port::GearboxPort {
  public:
    // An index, not the number shown to the player: the bench instrument test sets 3 here and
    // expects the panel to read "2".
    int gear_index = 2;
    int gear() const override { return gear_index; }
};

// Records the on/off switch and the target without steering anything, so a test's car stays where
// it was put.
class FakeAiDriver : public platform::Component, public port::AiDriverPort {
  public:
    bool on = false;
    platform::ObjectHandle goal;
    void set_driving(bool v) override { on = v; }
    bool driving() const override { return on; }
    void set_target(platform::ObjectHandle t) override { goal = t; }
    platform::ObjectHandle target() const override { return goal; }
};

class FakeFollowCamera : public platform::Component, public port::FollowCameraPort {
  public:
    platform::ObjectHandle target_object;
    float height = 0.0f;
    float distance = 0.0f;
    void set_target(platform::ObjectHandle t) override { target_object = t; }
    void set_height(float m) override { height = m; }
    void set_distance(float m) override { distance = m; }
};

// Adds no state and no overrides; it lets an object carry a component of the keyboard port's type.
class FakeKeyboardInput : public platform::Component, public port::KeyboardInputPort {};

class FakeTouchButtons : public platform::Component, public port::TouchButtonsPort {
  public:
    float throttle_value = 0.0f;
    float brake_value = 0.0f;
    float steering_value = 0.0f;
    float handbrake_value = 0.0f;
    bool boost_value = false;
    float throttle() const override { return throttle_value; }
    float brake() const override { return brake_value; }
    float steering() const override { return steering_value; }
    float handbrake() const override { return handbrake_value; }
    bool boost() const override { return boost_value; }
};

class FakeJoystick : public platform::Component, public port::JoystickPort {
  public:
    // joystick_name() returns a reference to this member, so a caller that keeps the reference
    // sees later changes and must not outlive the component.
    std::string name = "Volante";
    float axis = 0.0f;
    const std::string& joystick_name() const override { return name; }
    float horizontal() const override { return axis; }
};

// Every race static back at its start-of-run value.
inline void restablecer_estaticos_carrera() {
    // The two kinds of race have separate statics under the same names, so both sets are reset.
    // Tests in one process share them: a new race static that is not added to this function
    // carries its value into the next test.
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = false;
    cls_LogicaPrincipalEscena::g_bol_FinCarrera = false;
    cls_LogicaPrincipalEscena::g_bol_MostrarConteoArranque = false;
    cls_LogicaPrincipalEscena::g_lst_CarrosRobots.clear();
    cls_LogicaChekPoint::g_bol_CarreraIniciada = false;
    cls_LogicaChekPoint::g_bol_FinCarrera = false;
    cls_LogicaChekPoint::g_bol_MostrarConteoArranque = false;
    cls_LogicaChekPoint::g_bol_EndOfRaceActivado = false;
    cls_LogicaChekPoint::g_lst_DatosSegementos = nullptr;
    cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual.clear();
    cls_LogicaChekPoint::g_lst_TiemposRemanentes.clear();
    cls_ActivadorTimer::g_flt_Time = 0.0f;
    cls_ActivadorTimer::g_dic_VueltasDeCarros.clear();
    cls_ActivadorTimer_ChekPoint::g_flt_Time = 0.0f;
    cls_ActivadorTimer_ChekPoint::g_dic_VueltasDeCarros.clear();
    cls_ActivadorPosicion::g_int_PosicionAnterior = 0;
    cls_ActivadorPosicion::g_int_PosicionActual = 0;
    cls_ActivadorPosicion::g_int_ValorMaxActPos = 0;
    cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada = false;
    cls_Pocicionometro::g_vDataPositionTable = {};
    // Text, and starting at "4" rather than empty, so clearing it like its neighbours would not
    // restore the start value.
    cls_Pocicionometro::g_str_xPosicionActualCarroUsr = "4";
    cls_BarraTiempoContador::g_fltTiempoBarraContador = 0.0f;
    cls_BarraTiempoContador::g_fltTime = 0.0f;
    cls_BarraTiempoContador::g_strValorTiempo.clear();
    cls_BarraTiempoContador::g_bolFinishTime = false;
    cls_BarraTiempoContador_CheckPoint::g_fltTiempoBarraContador = 0.0f;
    cls_BarraTiempoContador_CheckPoint::g_fltTime = 0.0f;
    cls_BarraTiempoContador_CheckPoint::g_strValorTiempo.clear();
    cls_BarraTiempoContador_CheckPoint::g_bolFinishTime = false;
    cls_ResetearCarroVolcado::g_vect_ValorPosicion = glm::vec3(0.0f);
    // All four components are zero, which is not a rotation; the identity would have w = 1.
    // Nothing should be turned by this value before a real orientation is stored.
    cls_ResetearCarroVolcado::g_flt_ValorOrientacion = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    cls_DetectorVuelco::g_flt_Time = 0.0f;
    cls_DetectorVuelco::g_intSegundos = 0;
}

// GoogleTest builds a new fixture object for each test, so the engine and its scene are never
// shared; only the statics need resetting by hand.
class CarreraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Random numbers in the folder name keep test processes running at the same time out of
        // each other's data.
        std::random_device rd;
        carpeta_ = std::filesystem::temp_directory_path() /
                   ("circuito-race-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(carpeta_);
        // The device gets its folder and identifier before the rules are bound to its services, so
        // rules code run after the binding already finds them.
        motor_.services().device().set_persistent_data_path(carpeta_);
        motor_.services().device().set_unique_identifier("device-race");
        cls_LogicaNegocio::bind_platform(motor_.services());
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        restablecer_estaticos_carrera();
    }

    void TearDown() override {
        // Runs while the engine still exists, because members are destroyed after TearDown. The
        // lists and tables are emptied and the rules unbound first, so no static is left referring
        // to an engine that is gone.
        restablecer_estaticos_carrera();
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        // The error_code overload reports a failed removal here instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta_, ignorado);
    }

    // An object standing for a car's front collider.
    platform::SceneObject& collider(const std::string& nombre) { return motor_.create_object(nombre); }

    std::filesystem::path carpeta_;
    platform::Engine motor_{std::make_unique<platform::HeadlessBackend>()};
};

}  // namespace race_test
