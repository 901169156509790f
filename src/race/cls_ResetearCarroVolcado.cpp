/*
 * Keeps one shared pose and moves the player's car to it on request. save_start_pose must run
 * before the first reset, since the initial quaternion is all zeros and is no rotation.
 */
#include "race/cls_ResetearCarroVolcado.h"

#include "platform/engine.h"
#include "race/vehicle_ports.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

void cls_ResetearCarroVolcado::mtd_ResetearPosicionActual(platform::Engine& obj_pMotor) {
    platform::SceneObject* carro = cls_LogicaNegocio::object_of_ref(
        obj_pMotor, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    if (carro == nullptr) {
        return;
    }
    // A car with a vehicle port is moved through it; the scene transform is set directly only
    // without one.
    if (auto* vehiculo = carro->get<port::VehiclePort>()) {
        vehiculo->place(g_vect_ValorPosicion, g_flt_ValorOrientacion);
        return;
    }
    carro->set_world_position(g_vect_ValorPosicion);
    carro->set_world_rotation(g_flt_ValorOrientacion);
}

void cls_ResetearCarroVolcado::save_start_pose(const glm::vec3& vect_pPosicion,
                                                      const glm::quat& quat_pRotacion) {
    g_vect_ValorPosicion = vect_pPosicion;
    g_flt_ValorOrientacion = quat_pRotacion;
}
