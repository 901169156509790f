#include "race/track_aids.h"

#include <cmath>

#include "platform/engine.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "race/race_names.h"

void cls_PuntoReseteo::on_trigger_enter(platform::SceneObject& other) {
    if (other.name() != race_names::player_collider) {
        return;
    }
    cls_ResetearCarroVolcado::g_flt_ValorOrientacion = owner().world_rotation();
    cls_ResetearCarroVolcado::g_vect_ValorPosicion = owner().world_position();
}

void cls_DetectorCaidaVehiculo::on_trigger_enter(platform::SceneObject& other) {
    on_trigger_stay(other);
}

void cls_DetectorCaidaVehiculo::on_trigger_stay(platform::SceneObject& other) {
    if (other.name() == race_names::player_collider) {
        cls_ResetearCarroVolcado::mtd_ResetearPosicionActual(engine());
    }
}

void cls_DetectorVuelco::reset_timer() {
    g_flt_Time = 0.0f;
    g_intSegundos = 0;
}

void cls_DetectorVuelco::on_start() {
    reset_timer();
    ocupado_ = false;
}

void cls_DetectorVuelco::on_fixed_update() {
    // Trigger events of a step arrive after it, so this sees whether the last step had anyone
    // inside. Separate short contacts must not add up to a reset.
    if (!ocupado_) {
        reset_timer();
    }
    ocupado_ = false;
}

void cls_DetectorVuelco::on_trigger_enter(platform::SceneObject& other) {
    (void)other;
    ocupado_ = true;
}

void cls_DetectorVuelco::on_trigger_stay(platform::SceneObject& other) {
    (void)other;
    ocupado_ = true;
    g_flt_Time += engine().clock().fixed_delta();
    // Steps of 0.02 s summed in floats fall a hair short of whole seconds.
    g_intSegundos = static_cast<int>(g_flt_Time + 1e-4f) % 60;
    if (g_intSegundos > 5) {
        cls_ResetearCarroVolcado::mtd_ResetearPosicionActual(engine());
        g_flt_Time = 0.0f;
    }
}
