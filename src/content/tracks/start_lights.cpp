/*
 * Sets the lamp materials on each update from the second counter of the first race controller
 * found, keeping no state of its own. Without a controller the lamps stay as they are.
 */
#include "content/tracks/start_lights.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "race/race_controller_base.h"

namespace content {

int StartLights::lamps_lit(int second) {
    // Seconds 9 and 10 show "Ready!", 11 to 13 count down, 14 is "GO!".
    if (second >= 14) {
        return -1;
    }
    // Second 8 or earlier gives 0, 9 gives 1, 13 gives 5.
    return std::clamp(second - 8, 0, 5);
}

void StartLights::on_update() {
    const auto controllers = engine().scene().find_components<RaceControllerBase>();
    if (controllers.empty()) {
        return;
    }
    const int lit = lamps_lit(controllers.front()->g_intSegundos_ConteoDeArranque);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        platform::SceneObject* lamp = engine().resolve(lamps[i]);
        auto* r = lamp == nullptr ? nullptr : lamp->get<platform::MeshRenderer>();
        // A missing lamp is skipped without shifting the others' indices.
        if (r == nullptr) {
            continue;
        }
        r->material = lit < 0 ? lamp_green : (static_cast<int>(i) < lit ? lamp_red : lamp_off);
    }
}

}  // namespace content
