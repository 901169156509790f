#pragma once
// Drives an engine from outside: from C++ tests, or from a script of one command a line (see
// README.md beside this file). C++ commands throw AutomationError when they fail; a script reports
// each command as a JSON line and stops at the first failure.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace platform {

class BehaviourTypes;
class Engine;
class SceneObject;

class AutomationError : public std::runtime_error {
  public:
    AutomationError(const std::string& message, std::string expected = {}, std::string seen = {})
        : std::runtime_error(message), expected_(std::move(expected)), seen_(std::move(seen)) {}
    // Filled for failed expectations.
    const std::string& expected() const { return expected_; }
    const std::string& seen() const { return seen_; }

  private:
    std::string expected_;
    std::string seen_;
};

using GlobalValue = std::variant<bool, std::int64_t, double, std::string>;

// A condition for wait-until (and the expect commands): the text of a label, the visibility of an
// object, the value of a global, or the loaded scene.
struct Condition {
    // field and field_active name a scene reference of a behaviour (the scene's controller first)
    // instead of a path.
    enum class Kind { text, active, global, scene, field, field_active };
    Kind kind = Kind::text;
    std::string subject;   // path, global name or scene name
    std::string expected;  // text, "true"/"false", value
};

struct ScriptResult {
    bool ok = true;
    int commands = 0;     // commands run (failed one included)
    int failed_line = 0;  // 0 when ok
};

class AutomationDriver {
  public:
    explicit AutomationDriver(Engine& engine);

    // The game's globals, read by name by expect-global and wait-until global.
    using GlobalGetter = std::function<GlobalValue()>;
    // The getter returns a bool, a number, a text or a GlobalValue.
    template <class F>
    void register_global(std::string name, F getter) {
        add_global(std::move(name), GlobalGetter{[getter = std::move(getter)]() -> GlobalValue {
                       using R = std::decay_t<std::invoke_result_t<F&>>;
                       if constexpr (std::is_same_v<R, GlobalValue> || std::is_same_v<R, bool>) {
                           return getter();
                       } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
                           return static_cast<std::int64_t>(getter());
                       } else if constexpr (std::is_floating_point_v<R>) {
                           return static_cast<double>(getter());
                       } else {
                           return std::string(getter());
                       }
                   }});
    }
    bool has_global(std::string_view name) const;

    // Commands.
    void load(std::string_view scene);
    void press(std::string_view path);
    void toggle(std::string_view path, bool on);
    void slider(std::string_view path, float value);
    void key(std::string_view key_name, bool down);
    // axis: throttle, brake, steer, handbrake or boost.
    void drive(std::string_view axis, float value);
    void tilt(const glm::vec3& tilt);
    void frames(int count);
    void seconds(double seconds);
    // Runs frames until the condition holds; AutomationError once the timeout (unscaled seconds)
    // has passed without it.
    void wait_until(const Condition& condition, double timeout_seconds);
    void expect_text(std::string_view path, std::string_view text);
    void expect_active(std::string_view path, bool active);
    void expect_global(std::string_view name, std::string_view value);
    void screenshot(const std::filesystem::path& png_path);

    // Commands by the game's own names, so a script does not depend on a layout. They need the
    // behaviour types that describe the scene's behaviours.
    void set_behaviour_types(const BehaviourTypes* types) { types_ = types; }
    // Presses the one active, interactable button bound to the operation (with that argument, when
    // given); fails naming the candidates when none or several match.
    void press_operation(std::string_view operation, const std::string* argument);
    void expect_field(std::string_view field, std::string_view text);
    void expect_field_active(std::string_view field, bool active);
    void toggle_field(std::string_view field, bool on);
    void slider_field(std::string_view field, float value);
    // The path of the object a behaviour's field refers to now.
    std::string field_path(std::string_view field) const;

    // Queries.
    bool holds(const Condition& condition, std::string* seen = nullptr) const;
    std::string text(std::string_view path) const;
    std::string global_text(std::string_view name) const;
    nlohmann::json dump() const;
    nlohmann::json describe(std::string_view path) const;

    // Scripts.
    ScriptResult run_script(std::istream& script, std::ostream& out);
    ScriptResult run_script_file(const std::filesystem::path& file, std::ostream& out);
    // One line of a script (comments and blank lines do nothing); throws AutomationError.
    nlohmann::json run_line(std::string_view line);

  private:
    void add_global(std::string name, GlobalGetter getter);
    SceneObject& object_at(std::string_view path) const;

    // A field condition as the path condition it stands for.
    Condition by_path(const Condition& condition) const;

    Engine& engine_;
    const BehaviourTypes* types_ = nullptr;
    std::map<std::string, GlobalGetter, std::less<>> globals_;
};

// Parses "text PATH \"TEXT\"", "active PATH true", "global NAME VALUE" or "scene NAME".
Condition parse_condition(const std::vector<std::string>& words);
// Splits a script line into words; double quotes group words, \" and \\ escape inside them.
std::vector<std::string> split_script_line(std::string_view line);

}  // namespace platform
