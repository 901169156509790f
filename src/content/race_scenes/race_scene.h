#pragma once
// The race scenes "X001".."X007": the circuit with its triggers and aids, the cameras and sounds, the
// race HUD, the result windows and the pause menu, and the controller of the current event's kind
// (a lap race, or a checkpoint race where the event has segments) with its buttons bound.
#include <memory>
#include <string>

#include "content/layout/screen_layout.h"
#include "content/tracks/track_build.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace content {

// The race HUD's layout (assets/screens/race_hud.json) with what it binds by name.
struct RaceHud {
    std::shared_ptr<const ScreenLayout> layout;
    std::shared_ptr<const platform::BehaviourTypes> types;
    LayoutServices services;
};

// Builds the scene of a circuit for the current event (cls_ControlGeneral::g_objEventoActual).
void build_race_scene(platform::Scene& scene, const std::shared_ptr<const BuiltTrack>& track, const RaceHud& hud);

// Registers the seven race scenes (each builds its circuit once, at its first load), the car
// templates with their race components, and the sounds, pictures and materials the race uses.
void register_race_content(platform::Engine& engine);

// Resource paths of the race's own content.
inline constexpr const char* kClipConteo = "OtrosSonidos/Carrera_Conteo";
inline constexpr const char* kClipGo = "OtrosSonidos/Carrera_Go";
inline constexpr const char* kHudOn = "Images/Hud/img_HudBar_on";
inline constexpr const char* kHudOff = "Images/Hud/img_HudBar_off";

}  // namespace content
