/*
 * On each GUI pass except layout, the markers and the minimap camera are placed from the world
 * poses of the cars. Everything goes through seguir, which takes a car's ground position and
 * heading but neither its height nor its tilt. The lap race version reuses the player's part from
 * its base class and adds the robots.
 */
#include "race/minimap.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace minimap {

float heading(const glm::quat& quat_pRotacion) {
    // The car's forward axis is +Z, so facing +Z gives 0 degrees and facing +X gives 90.
    const glm::vec3 frente = quat_pRotacion * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(frente.x, frente.z));
}

glm::quat euler(float flt_pX, float flt_pY, float flt_pZ) {
    // The product acts on a vector from right to left: Z first, then X, then Y about the fixed
    // axes.
    return glm::angleAxis(glm::radians(flt_pY), glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::angleAxis(glm::radians(flt_pX), glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::angleAxis(glm::radians(flt_pZ), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace minimap

namespace {

void seguir(platform::SceneObject& marcador, const platform::SceneObject& carro, float flt_pInclinacion) {
    const glm::vec3 p = carro.world_position();
    // The marker keeps its own height, so hills on the track don't change its distance from the
    // minimap camera.
    marcador.set_world_position({p.x, marcador.world_position().y, p.z});
    marcador.set_world_rotation(
        minimap::euler(flt_pInclinacion, minimap::heading(carro.world_rotation()), 0.0f));
}

}  // namespace

void cls_LogicaMiniMap_ChekPoint::on_gui() {
    // Both GUI passes of a frame would put the markers at the same place: the draw pass does it.
    if (engine().gui().pass() == platform::GuiPass::layout) {
        return;
    }
    follow_player_car();
}

void cls_LogicaMiniMap_ChekPoint::follow_player_car() {
    platform::SceneObject* carro = cls_LogicaNegocio::object_of_ref(
        engine(), cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    if (carro == nullptr) {
        return;
    }
    if (auto* marcador = engine().resolve(g_objPointerBlue)) {
        seguir(*marcador, *carro, 0.0f);
    }
    if (auto* camara = g_objCamaraMiniMap.get()) {
        // A pitch of 90 degrees turns the +Z axis to -Y, laying the camera's pose flat over the
        // map.
        seguir(camara->owner(), *carro, 90.0f);
    }
}

void cls_LogicaMiniMap::on_gui() {
    // The override replaces the base on_gui, so it needs its own pass check.
    if (engine().gui().pass() == platform::GuiPass::layout) {
        return;
    }
    follow_player_car();
    const auto& robots = cls_LogicaPrincipalEscena::g_lst_CarrosRobots;
    // Markers and robots are paired by index, and the shorter list sets the end.
    for (std::size_t i = 0; i < robots.size() && i < g_obj_PointerCarro.size(); ++i) {
        platform::SceneObject* marcador = engine().resolve(g_obj_PointerCarro[i]);
        platform::SceneObject* carro = engine().resolve(robots[i].prd_Carro);
        if (marcador != nullptr && carro != nullptr) {
            seguir(*marcador, *carro, 0.0f);
        }
    }
}
