#pragma once
// Every scene of the game by name: the fourteen screens and the seven race circuits. A screen whose
// layout file exists is built from it; one that is not built yet gets a placeholder with its name,
// a title and a working Back button, so no scene name is ever unknown.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/layout/screen_layout.h"

namespace platform {
class Engine;
}

namespace content {

// The scene the game opens with.
inline constexpr const char* first_scene = "screen_Principal";

// The screens' scene names, in the order of the game's table of screens.
const std::vector<std::string>& screen_names();
// The race HUD's layout file (it is no scene of its own).
inline constexpr const char* race_hud_layout = "race_hud";
// The screens the game registers: the table's, then any other layout file's scene, by name.
std::vector<std::string> layout_scene_names(const std::filesystem::path& layouts_dir);
// The race scenes' names (the circuit codes).
const std::vector<std::string>& race_scene_names();

// The screens' layouts, each empty until its screen is first built; they must outlive the engine's
// scenes and templates.
using LayoutStore = std::map<std::string, std::unique_ptr<ScreenLayout>>;

// Registers every screen (from `layouts_dir`/SCENE.json, or a placeholder) and returns the store
// its layouts are read into when the screen is first built. A file that is there but wrong throws
// LayoutError then, naming the file.
LayoutStore register_screen_scenes(platform::Engine& engine, const LayoutServices& services,
                                   const std::filesystem::path& layouts_dir);

// The placeholder's layout for a scene that has no file yet.
ScreenLayout placeholder_layout(const std::string& scene);
// Registers the placeholder's behaviour type ("PlaceholderScreen").
void register_placeholder_type(platform::BehaviourTypes& types);

}  // namespace content
