/*
 * Gives automation scripts a readable view of the career and lets races run without a player. The
 * globals are small callbacks that read the game's static state at the moment a script asks, so
 * nothing has to be pushed when a value changes. Autoplay is a behaviour on an object that
 * survives scene loads; it polls the current scene for a race controller and hands over the car
 * once per race.
 */
#include "content/screens/career_automation.h"

#include <string>

#include "content/race_scenes/race_start.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine.h"
#include "race/race_controller_base.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;

const char* upload_state_name(CG::enum_HayConexInternet state) {
    switch (state) {
        case CG::enum_HayConexInternet::SI_HAY:
            return "SI_HAY";
        case CG::enum_HayConexInternet::NO_HAY:
            return "NO_HAY";
        case CG::enum_HayConexInternet::SE_DESCONECE:
            return "SE_DESCONECE";
        case CG::enum_HayConexInternet::LISTO:
            return "LISTO";
    }
    // Reached when the value matches none of the four enumerators, so a script gets a readable
    // string even then.
    return "?";
}

// Polls instead of waiting for an event, because the object outlives scenes while race controllers
// come and go with them.
class RaceAutoplay : public platform::Behaviour {
  public:
    void on_update() override {
        auto controllers = engine().scene().find_components<RaceControllerBase>(false);
        if (controllers.empty()) {
            return;
        }
        // The controller's owner identifies the race. Remembering its handle makes the handover
        // happen once per race, and a new race brings a different owner and so a new handover.
        // Before the start nothing is remembered, so the test repeats on the next update.
        const platform::ObjectHandle race = controllers.front()->owner().handle();
        if (race != handed_ && race_started()) {
            hand_to_driver(engine());
            handed_ = race;
        }
    }

  private:
    platform::ObjectHandle handed_;
};

}  // namespace

void register_career_globals(platform::AutomationDriver& driver) {
    // The callbacks capture this reference, which binds to the static profile itself and not to a
    // local, so they stay valid after this function returns and see later changes.
    const auto& p = LN::g_obj_InfoUsuarioActual;
    driver.register_global("money", [&p] { return p.prd_bolivares; });
    driver.register_global("experience", [&p] { return p.prd_experiencia; });
    driver.register_global("races_played", [&p] { return p.prd_CarrerasJugadas; });
    // A profile without an events list counts as 0 events.
    driver.register_global("events_played", [&p] {
        return static_cast<std::int32_t>(p.prd_EventosJugados ? p.prd_EventosJugados->size() : 0);
    });
    driver.register_global("current_event", [] { return CG::g_str_CodEventoActual; });
    driver.register_global("coins_at_stake", [] { return LN::g_intUltima_TotalMonedasGanadas; });
    driver.register_global("reward_due", [] { return LN::g_intUltima_EntregarRecompensa; });
    driver.register_global("last_race_won", [] { return CG::g_bol_GanoCarreraAnterior; });
    driver.register_global("last_position", [] { return CG::g_int_PosicionAnterior; });
    driver.register_global("time_left", [] { return CG::g_str_TiempoRestante.value_or(""); });
    driver.register_global("master_volume",
                           [] { return static_cast<double>(LN::platform_services().audio().master_volume()); });
    driver.register_global("language", [] { return LN::platform_services().strings().language(); });
    driver.register_global("upload_state",
                           [] { return std::string(upload_state_name(CG::g_HayConexInternet)); });
    driver.register_global("selected_car", [&p] { return p.prd_CodCarroSeleccionado.value_or(""); });
    // Looks the selected code up among the owned cars and stops at the first match. The cast drops
    // the fraction: a state of 0.5 reads 50 and 0.999 reads 99. No match, or no list of cars,
    // gives -1, which cannot be confused with a worn-out car's 0.
    driver.register_global("car_condition", [&p] {
        const std::string code = p.prd_CodCarroSeleccionado.value_or("");
        if (p.prd_VehiculosObtenidos) {
            for (const auto& v : *p.prd_VehiculosObtenidos) {
                if (v.prd_cod_carro.value_or("") == code) {
                    return static_cast<std::int32_t>(v.prd_estado_mantenimiento * 100.0f);
                }
            }
        }
        return -1;
    });
    driver.register_global("race_over", [] { return race_over(); });
    driver.register_global("daily_prize_date",
                           [&p] { return p.prd_UltimaFechaPremioEntregado.value_or(""); });
}

void autoplay_every_race(platform::Engine& engine) {
    platform::SceneObject& holder = engine.create_object("RaceAutoplay");
    holder.set_survives_scene_load(true);
    holder.add<RaceAutoplay>();
}

}  // namespace content
