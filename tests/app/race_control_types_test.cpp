// A race driven through each control type's own input path, as a player's hands would drive it:
// fingers on the joystick and the pedal buttons, a tilt vector, fingers on the arrows, a virtual
// SDL game controller, the keyboard, and on a desktop the keys leaning the tilt stand-in. A
// scripted player (the artificial driver's judgement, without its hands) decides what it wants
// each frame; only the input path differs. Every type finishes the race's two laps within a few
// per cent of the keyboard's time.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/touch_fingers.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_button.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/race_fixture.h"

using namespace race_test;
using Control = cls_LogicaNegocio::enum_TipoControl;

namespace {

constexpr const char* kEvento = "E-B1_001a1";

// What the scripted player wants this frame: the artificial driver's inputs for the car as it is,
// worked out on a driver of its own and never handed to the car.
class Intencion {
  public:
    std::optional<platform::VehicleInputs> quiere(platform::Engine& motor) {
        platform::SceneObject* carro =
            cls_LogicaNegocio::object_of_ref(motor, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
        if (carro == nullptr) {
            return std::nullopt;
        }
        auto* raiz = carro->get<platform::VehicleRoot>();
        auto* ia = carro->find_in_children<platform::AiDriverBehaviour>(true);
        if (raiz == nullptr || raiz->vehicle() == nullptr || ia == nullptr || !ia->path) {
            return std::nullopt;
        }
        if (!driver_) {
            // A shade below the robots' pace: a player's hands on a touch screen leave some margin.
            platform::AiSettings ajustes = ia->settings;
            ajustes.pace = std::min(ajustes.pace, 0.85f);
            driver_ = std::make_unique<platform::AiDriver>(ia->path, ajustes);
        }
        platform::Vehicle& v = *raiz->vehicle();
        const platform::VehicleInputs antes = v.inputs();
        driver_->update(v, static_cast<float>(motor.clock().delta()));
        const platform::VehicleInputs quiere = v.inputs();
        v.inputs() = antes;
        return quiere;
    }

  private:
    std::unique_ptr<platform::AiDriver> driver_;
};

// A digital control pressed for the share of frames a value asks (sigma-delta), as a player
// taps an arrow or a pedal more or less often.
class Pulsos {
  public:
    bool paso(float valor) {
        acumulado_ += std::clamp(valor, 0.0f, 1.0f);
        if (acumulado_ >= 0.5f) {
            acumulado_ -= 1.0f;
            return true;
        }
        return false;
    }

  private:
    float acumulado_ = 0.0f;
};

// The centre of an active widget's rectangle on the headless screen (the reference canvas).
template <class W>
std::optional<glm::vec2> centro(platform::Engine& motor, const std::string& nombre) {
    for (W* w : motor.scene().find_components<W>()) {
        if (w->owner().name() == nombre) {
            return w->owner().template get<platform::RectTransform>()->canvas_rect().centre();
        }
    }
    return std::nullopt;
}

platform::VehicleRoot* raiz_carro(platform::Engine& motor) {
    platform::SceneObject* carro =
        cls_LogicaNegocio::object_of_ref(motor, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    return carro == nullptr ? nullptr : carro->get<platform::VehicleRoot>();
}

// A player's hands on one control type: after each frame they set what the next frame polls.
class Manos {
  public:
    virtual ~Manos() = default;
    virtual void mover(platform::Engine& motor, const platform::VehicleInputs& quiere) = 0;
};

class Teclado final : public Manos {
  public:
    void mover(platform::Engine& motor, const platform::VehicleInputs& q) override {
        // The keys ramp the steering: hold the side it still has to go to.
        const float ahora = raiz_carro(motor)->inputs().steering;
        platform::Input& in = motor.input();
        in.set_key(platform::Key::right, q.steering > ahora + 0.05f);
        in.set_key(platform::Key::left, q.steering < ahora - 0.05f);
        in.set_key(platform::Key::up, gas_.paso(q.throttle));
        in.set_key(platform::Key::down, freno_.paso(q.brake));
        in.set_key(platform::Key::space, q.handbrake > 0.5f);
    }

  private:
    Pulsos gas_, freno_;
};

// A virtual SDL game controller read by the SDL backend's own input code.
class Mando final : public Manos {
  public:
    Mando() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        sdl_ = std::make_unique<platform::sdl::SdlInput>();
        indice_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(indice_, 0) << SDL_GetError();
        palanca_ = SDL_JoystickOpen(indice_);
        EXPECT_NE(palanca_, nullptr) << SDL_GetError();
    }
    ~Mando() override {
        if (palanca_ != nullptr) {
            SDL_JoystickClose(palanca_);
        }
        if (indice_ >= 0) {
            SDL_JoystickDetachVirtual(indice_);
        }
        sdl_.reset();
    }
    void mover(platform::Engine& motor, const platform::VehicleInputs& q) override {
        if (palanca_ == nullptr) {
            bombear(motor);
            return;
        }
        const auto palo = [](float v) {
            return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        };
        // A trigger's raw axis runs its whole range from released to pulled.
        const auto gatillo = [](float v) {
            return static_cast<Sint16>(std::lround(-32768.0f + std::clamp(v, 0.0f, 1.0f) * 65535.0f));
        };
        // The thumb pushes past the stick's dead zone, as a player learns to.
        const float d = platform::gamepad_steer_dead_zone;
        const float a = std::clamp(q.steering, -1.0f, 1.0f);
        SDL_JoystickSetVirtualAxis(palanca_, SDL_CONTROLLER_AXIS_LEFTX,
                                   palo(a == 0.0f ? 0.0f : std::copysign(d + std::fabs(a) * (1.0f - d), a)));
        SDL_JoystickSetVirtualAxis(palanca_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, gatillo(q.throttle));
        SDL_JoystickSetVirtualAxis(palanca_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, gatillo(q.brake));
        SDL_JoystickSetVirtualButton(palanca_, SDL_CONTROLLER_BUTTON_A, q.handbrake > 0.5f ? 1 : 0);
        bombear(motor);
    }
    // The controller is pulled out.
    void desenchufar() {
        if (palanca_ != nullptr) {
            SDL_JoystickClose(palanca_);
            palanca_ = nullptr;
        }
        SDL_JoystickDetachVirtual(indice_);
        indice_ = -1;
    }
    void bombear(platform::Engine& motor) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            sdl_->handle(e, motor.input(), 1280, 720);
        }
    }

  private:
    std::unique_ptr<platform::sdl::SdlInput> sdl_;
    int indice_ = -1;
    SDL_Joystick* palanca_ = nullptr;
};

// Fingers on the screen: the pedal buttons of the active panel, and whatever steers.
class Dedos : public Manos {
  public:
    void mover(platform::Engine& motor, const platform::VehicleInputs& q) override {
        if (!dedos_) {
            dedos_ = std::make_unique<test_touch::Fingers>(motor);
        }
        dedos_->next_frame();
        pedal(motor, 20, "btn_Acelerador", gas_.paso(q.throttle));
        pedal(motor, 21, "btn_Frenado", freno_.paso(q.brake));
        pedal(motor, 22, "btn_FrenoMano", q.handbrake > 0.5f);
        dirigir(motor, q.steering);
    }

  protected:
    virtual void dirigir(platform::Engine& motor, float direccion) = 0;
    void pedal(platform::Engine& motor, int id, const std::string& boton, bool abajo) {
        if (abajo == dedos_->is_down(id)) {
            return;
        }
        if (!abajo) {
            dedos_->up(id);
            return;
        }
        const auto en = centro<platform::TouchButton>(motor, boton);
        ASSERT_TRUE(en.has_value()) << "no active button " << boton;
        dedos_->down(id, *en);
    }
    std::unique_ptr<test_touch::Fingers> dedos_;
    Pulsos gas_, freno_;
};

class Volante final : public Dedos {
  protected:
    void dirigir(platform::Engine& motor, float direccion) override {
        const auto aro = centro<platform::JoystickWidget>(motor, "Joystick_Volante");
        ASSERT_TRUE(aro.has_value()) << "no active joystick";
        const platform::JoystickWidget* w = motor.scene().find_components<platform::JoystickWidget>().front();
        const float recorrido = w->owner().get<platform::RectTransform>()->canvas_rect().width * 0.5f;
        // The thumb's offset that gives this axis past the dead zone.
        const float a = std::clamp(direccion, -1.0f, 1.0f);
        const float x =
            a == 0.0f ? 0.0f : std::copysign(w->dead_zone + std::fabs(a) * (1.0f - w->dead_zone), a);
        const glm::vec2 en = *aro + glm::vec2(x * recorrido, 0.0f);
        if (!dedos_->is_down(7)) {
            dedos_->down(7, *aro);  // on the knob first, as a thumb lands
        } else {
            dedos_->move(7, en);
        }
    }
};

class Flechas final : public Dedos {
  protected:
    void dirigir(platform::Engine& motor, float direccion) override {
        // The wheel turns towards a held arrow's full lock, and back when none is held, at the
        // car's steering rate: hold the arrow that brings it nearest to where it should be.
        const float paso = raiz_carro(motor)->params.steer_rate * static_cast<float>(motor.clock().delta());
        const auto despues = [&](float objetivo) {
            return rueda_ + std::clamp(objetivo - rueda_, -paso, paso);
        };
        const float quiere = std::clamp(direccion, -1.0f, 1.0f);
        float mejor = 0.0f;
        for (float objetivo : {-1.0f, 1.0f}) {
            if (std::fabs(despues(objetivo) - quiere) < std::fabs(despues(mejor) - quiere)) {
                mejor = objetivo;
            }
        }
        rueda_ = despues(mejor);
        pedal(motor, 8, "btn_Derecha", mejor > 0.0f);
        pedal(motor, 9, "btn_Izquierda", mejor < 0.0f);
    }

  private:
    float rueda_ = 0.0f;  // where the player reckons the wheel is, -1..1
};

class Inclinacion final : public Dedos {
  protected:
    void dirigir(platform::Engine& motor, float direccion) override {
        // The steering reads tilt plus deltaFactor (15) times its change: a hand that wants a
        // steering s leans to x with x + 15 (x - x_before) = s, which is a smooth lean.
        const float s = std::clamp(direccion, -1.0f, 1.0f);
        x_ = std::clamp((s + 15.0f * x_) / 16.0f, -0.95f, 0.95f);
        motor.input().set_tilt({x_, 0.0f, -std::sqrt(1.0f - x_ * x_)});
    }

  private:
    float x_ = 0.0f;
};

// A desktop with no accelerometer: the keys press the pedals and lean the SDL backend's tilt
// stand-in, which the tilt steering reads as it would a phone's.
class TeclasInclinacion final : public Manos {
  public:
    void mover(platform::Engine& motor, const platform::VehicleInputs& q) override {
        platform::Input& in = motor.input();
        // The hand feels the lean it holds: lean towards the steering the turn asks for.
        const float ahora = in.tilt().x;
        in.set_key(platform::Key::right, q.steering > ahora + 0.05f);
        in.set_key(platform::Key::left, q.steering < ahora - 0.05f);
        in.set_key(platform::Key::up, gas_.paso(q.throttle));
        in.set_key(platform::Key::down, freno_.paso(q.brake));
        in.set_key(platform::Key::space, q.handbrake > 0.5f);
        // What the backend does after each poll: the stand-in leans for the next frame.
        sdl_.end_frame(in, static_cast<float>(motor.clock().unscaled_delta()));
    }

  private:
    platform::sdl::SdlInput sdl_;
    Pulsos gas_, freno_;
};

class ControlesVueltaTest : public CarreraTest {
  protected:
    void TearDown() override {
        juego_.reset();
        CarreraTest::TearDown();
    }

    // The race of the event on a new profile that chose `control`, with `manos` at the controls.
    // Returns the headless result line.
    nlohmann::json correr(Control control, Manos& manos, std::optional<int> cuadros = std::nullopt,
                          std::function<void(platform::Engine&)> ademas = {}) {
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = control;
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
        platform::Options opciones_juego;
        opciones_juego.headless = true;
        opciones_juego.data_dir = carpeta_;
        juego_ = std::make_unique<circuito_app::Game>(opciones_juego,
                                                      std::make_unique<platform::HeadlessBackend>());
        juego_->engine().services().device().set_unique_identifier("device-race");
        circuito_app::RaceRun opciones;
        opciones.event_code = kEvento;
        opciones.max_simulated_seconds = 400.0;
        opciones.max_frames = cuadros;
        auto intencion = std::make_shared<Intencion>();
        opciones.after_frame = [intencion, &manos, ademas](platform::Engine& motor, int) {
            if (ademas) {
                ademas(motor);
            }
            // Hands on the controls from "GO!", when they show and the car is free.
            if (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada ||
                cls_LogicaPrincipalEscena::g_bol_FinCarrera) {
                return;
            }
            if (const auto q = intencion->quiere(motor)) {
                manos.mover(motor, *q);
            }
        };
        std::ostringstream out, err;
        const int estado = juego_->run_race(opciones, out, err);
        EXPECT_EQ(estado, 0) << err.str();
        return out.str().empty() ? nlohmann::json::object() : nlohmann::json::parse(out.str());
    }

    // The race ran all its laps; the seconds from the start lights' "GO!" to the last lap's end.
    double tiempo(const nlohmann::json& linea) {
        EXPECT_TRUE(linea.value("ended", false)) << linea.dump();
        EXPECT_EQ(linea.value("laps", 0), 2) << linea.dump();
        std::cout << linea.dump() << "\n";
        // The start sequence lasts fifteen seconds; the race stops two frames after its end.
        return linea.value("simulated_seconds", 0.0) - 15.0 - 2.0 / 30.0;
    }

    std::unique_ptr<circuito_app::Game> juego_;
};

}  // namespace

TEST_F(ControlesVueltaTest, EveryControlTypeFinishesTheRaceWithinAFewPerCentOfTheKeyboard) {
    Teclado teclado;
    const double referencia = tiempo(correr(Control::GAMEPAD, teclado));
    ASSERT_GT(referencia, 20.0);
    std::cout << "keyboard: two laps in " << referencia << " s\n";

    struct Caso {
        const char* nombre;
        Control control;
        std::function<std::unique_ptr<Manos>()> manos;
    };
    const Caso casos[] = {
        {"joystick", Control::JOYSTICK, [] { return std::make_unique<Volante>(); }},
        {"tilt", Control::ACELEROMETRO, [] { return std::make_unique<Inclinacion>(); }},
        {"arrows", Control::FLECHAS, [] { return std::make_unique<Flechas>(); }},
        {"gamepad", Control::GAMEPAD, [] { return std::make_unique<Mando>(); }},
        {"tilt from keys", Control::ACELEROMETRO, [] { return std::make_unique<TeclasInclinacion>(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        const auto manos = c.manos();
        const double t = tiempo(correr(c.control, *manos));
        std::cout << c.nombre << ": two laps in " << t << " s\n";
        EXPECT_NEAR(t, referencia, referencia * 0.05) << c.nombre << " against the keyboard";
    }
}

TEST_F(ControlesVueltaTest, AGamepadPulledOutMidRacePausesTheRace) {
    Mando mando;
    int tras_salida = -1;
    float escala_al_salir = -1.0f;
    correr(Control::GAMEPAD, mando, 15 * 30 + 120, [&](platform::Engine& motor) {
        if (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada) {
            return;
        }
        ++tras_salida;
        if (tras_salida == 60) {
            EXPECT_EQ(motor.clock().time_scale(), 1.0f) << "racing before the pad goes";
            EXPECT_GT(raiz_carro(motor)->speed(), 5.0f) << "the pad drives the car";
            mando.desenchufar();
        } else if (tras_salida == 63) {
            escala_al_salir = motor.clock().time_scale();
        }
    });
    EXPECT_EQ(escala_al_salir, 0.0f) << "the race pauses when its controller goes away";
}

// Nobody drives here: the hands only press the race's keys and buttons.
class Quietas final : public Manos {
  public:
    void mover(platform::Engine&, const platform::VehicleInputs&) override {}
};

TEST_F(ControlesVueltaTest, RaceKeysFollowTheKeyMapAndTheGamepadsButtons) {
    const auto vista_frontal = [](platform::Engine& motor) {
        platform::SceneObject* carro =
            cls_LogicaNegocio::object_of_ref(motor, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
        const platform::SceneObject* frontal = carro != nullptr ? carro->find_child("Camara_Front") : nullptr;
        return frontal != nullptr && frontal->active_self();
    };
    struct Paso {
        const char* que;
        std::function<void(platform::Input&)> pulsar;
        bool frontal;
        float escala;  // the time scale: 0 while paused
    };
    const auto tecla = [](platform::Key k) {
        return [k](platform::Input& in) {
            in.set_key(k, true);
            in.set_key(k, false);  // a tap inside one poll
        };
    };
    const auto boton = [](int b) {
        return [b](platform::Input& in) {
            in.set_gamepad_button(0, b, true);
            in.set_gamepad_button(0, b, false);
        };
    };
    const Paso pasos[] = {
        {"V is the camera key now", tecla(platform::Key::v), true, 1.0f},
        {"C no longer is", tecla(platform::Key::c), true, 1.0f},
        {"the gamepad's Y changes the camera", boton(3), false, 1.0f},
        {"its Start pauses", boton(platform::Gamepad::button_start), false, 0.0f},
        {"its B, the Back key, continues", boton(platform::Gamepad::button_b), false, 1.0f},
        {"K is the pause key now", tecla(platform::Key::k), false, 0.0f},
        {"and continues again", tecla(platform::Key::k), false, 1.0f},
    };
    Quietas quietas;
    int paso = -1;
    int cuadro = 0;
    bool listo = false;
    correr(Control::GAMEPAD, quietas, 15 * 30 + 40, [&](platform::Engine& motor) {
        platform::Input& in = motor.input();
        if (!listo) {
            platform::KeyMap mapa = platform::KeyMap::defaults();
            mapa.set(platform::Action::camera, 0, platform::Key::v);
            mapa.set(platform::Action::pause, 0, platform::Key::k);
            in.set_key_map(mapa);
            in.gamepads().emplace_back().connected = true;
            listo = true;
        }
        if (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada) {
            return;
        }
        // Every other frame: check the last step, then take the next one.
        if (++cuadro % 2 != 0) {
            return;
        }
        if (paso >= 0 && paso < static_cast<int>(std::size(pasos))) {
            const Paso& p = pasos[paso];
            EXPECT_EQ(vista_frontal(motor), p.frontal) << p.que;
            EXPECT_EQ(motor.clock().time_scale(), p.escala) << p.que;
        }
        if (++paso < static_cast<int>(std::size(pasos))) {
            pasos[paso].pulsar(in);
        }
    });
    EXPECT_GE(paso, static_cast<int>(std::size(pasos))) << "the race ended before every step ran";
}
