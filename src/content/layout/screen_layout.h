#pragma once
// Screens as data: a layout file (docs/layouts.md) read once, then built into a scene as often as
// the scene loads. The builder attaches the behaviours the file names, binds their scene references
// by object name and wires every button to its operation; every fault names the file and the path.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/bindings.h"

namespace platform {
class Engine;
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A fault in a layout file: what and where ("FILE: PATH: what").
class LayoutError : public std::runtime_error {
  public:
    LayoutError(const std::string& file, const std::string& path, const std::string& what);
    const std::string& file() const { return file_; }
    const std::string& object_path() const { return path_; }

  private:
    std::string file_;
    std::string path_;
};

// What a layout may call on the rest of the game.
struct LayoutServices {
    const platform::BehaviourTypes* types = nullptr;
    // Applies a named style of the UI kit to an object's components; false for an unknown style.
    std::function<bool(platform::SceneObject&, std::string_view)> apply_style;
    // The text for a string-table key; nullopt-like empty function: keys are refused.
    std::function<std::string(std::string_view)> text_for_key;
    // Wires an object marked `"hold": NAME` (an on-screen control held down, such as the throttle);
    // without it such marks are refused.
    std::function<void(platform::SceneObject&, std::string_view)> bind_hold;
    // Objects and behaviours marked `"only": V` are built only when V is this variant (the race HUD
    // is one file for lap and checkpoint races).
    std::string variant;
};

// The services every screen uses: the given behaviour types and the UI kit's styles.
LayoutServices game_layout_services(const platform::BehaviourTypes& types);

class ScreenLayout {
  public:
    // Reads and checks the file's shape (names, keys); throws LayoutError.
    static ScreenLayout load(const std::filesystem::path& file);
    static ScreenLayout parse(std::string_view json_text, std::string file_name);

    ScreenLayout(ScreenLayout&&) noexcept;
    ScreenLayout& operator=(ScreenLayout&&) noexcept;
    ~ScreenLayout();

    const std::string& scene_name() const;
    const std::string& file_name() const;
    // The controller's behaviour type; empty when the screen has none.
    const std::string& controller_type() const;

    // Builds the objects into the scene, and registers the templates as "screens/SCENE/NAME".
    // Throws LayoutError for anything the file gets wrong.
    // `controller` stands in for the file's own controller when the scene made one already (a race
    // scene's HUD is bound to the race controller).
    void build(platform::Scene& scene, const LayoutServices& services,
               platform::Behaviour* controller = nullptr) const;
    // Builds one template under a parent (what the registered template does).
    void build_template(std::string_view name, platform::SceneObject& root, const LayoutServices& services) const;

  private:
    struct Data;
    explicit ScreenLayout(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

// The object named "Controller" at a scene's root holds the scene's controller.
inline constexpr std::string_view controller_object_name = "Controller";

}  // namespace content
