// The automation driver: commands from C++ and the script runner on top of them.
#include "platform/automation/automation_driver.h"

#include <cxxabi.h>
#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace platform {

namespace {

// Adds the quotes but escapes nothing, since the result only goes into error messages and is not
// read back as script text.
std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Accepts a word only when the whole of it is one finite number; `what` names the value in the
// error. std::from_chars ignores the locale and takes neither leading blanks nor a plus sign, so
// "+2" fails just as "two" does.
double parse_number(const std::string& word, const char* what) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Three separate refusals: no number or one out of double's range ("1e999"), leftover
    // characters ("1.5x" stops at the x, so end falls short of the word's end), and "inf" or
    // "nan", which from_chars parses without an error.
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
        throw AutomationError(std::string(what) + " must be a number, not " + in_quotes(word));
    }
    return value;
}

// Same whole-word rule as parse_number, for int. "2.5" is refused because parsing stops at the
// point, "3000000000" because it does not fit an int, and "-1" parses but fails the range check.
int parse_count(const std::string& word, const char* what) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value < 0) {
        throw AutomationError(std::string(what) + " must be a whole number of 0 or more, not " +
                              in_quotes(word));
    }
    return value;
}

// Turns a global's value into the text shown in reports and errors. Numbers go through
// std::to_chars, which writes the shortest form that reads back to the same value, so 2.0 comes
// out as "2" and 0.5 as "0.5".
std::string format_value(const GlobalValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // bool needs its own branch ahead of the numeric one, because std::to_chars has no
            // overload for it.
            if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                // 64 characters are ample: an int64 needs at most 20 and a shortest-form double
                // about 24, so the error code is not looked at. to_chars writes no terminator,
                // which is why the string is built from the buffer up to result.ptr.
                char buffer[64];
                const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
                return std::string(buffer, result.ptr);
            }
        },
        value);
}

// Compares by the type the global holds, not by its printed text, so a script may write a double
// as "2", "2.0" or "2e0". Text that does not parse as that type is a mismatch and returns false;
// it does not throw.
bool value_matches(const GlobalValue& value, const std::string& expected) {
    // Only the exact words count here: "1" or "True" matches neither state.
    if (const auto* b = std::get_if<bool>(&value)) {
        return expected == (*b ? "true" : "false");
    }
    // Integers must match exactly and be written as integers. For a global of 3, "3.0" fails, as
    // parsing stops at the point and leaves characters over.
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        std::int64_t e = 0;
        const auto [end, error] = std::from_chars(expected.data(), expected.data() + expected.size(), e);
        return error == std::errc{} && end == expected.data() + expected.size() && e == *i;
    }
    // The tolerance is 0.00001 for expected values up to 1 in size and grows in proportion above
    // that. A float 0.1 widened to double is off by about 0.0000000015 and matches "0.1"; for an
    // expected 2000 the allowed difference is 0.02.
    if (const auto* d = std::get_if<double>(&value)) {
        double e = 0.0;
        const auto [end, error] = std::from_chars(expected.data(), expected.data() + expected.size(), e);
        if (error != std::errc{} || end != expected.data() + expected.size()) {
            return false;
        }
        // Globals in float lose digits that a script writes out.
        return std::fabs(e - *d) <= 1e-5 * std::max(1.0, std::fabs(e));
    }
    return std::get<std::string>(value) == expected;
}

// Gives the component's dynamic type as readable text for the JSON output. The reference matters:
// typeid on a polymorphic object looks up the real derived type, not Component.
std::string type_name(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // With a null output buffer the demangler allocates one itself, which this function then owns
    // and must free. The name is copied into a std::string before that, and freeing null after a
    // failure does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);  // NOLINT: the demangler's buffer comes from malloc
    // Strips the prefix only at the very start; 10 is the length of "platform::", so
    // "platform::TextLabel" becomes "TextLabel". Types outside that namespace keep their full
    // name.
    if (name.rfind("platform::", 0) == 0) {
        name.erase(0, 10);
    }
    return name;
}

// Builds the JSON for one object, calling itself for the children when with_children is set. Keys
// for text, interactable, is_on, value, size and picture appear only if the object has the
// component concerned, so a reader must treat a missing key as "does not apply". Destroyed
// components and children are left out.
nlohmann::json describe_object(const SceneObject& o, bool with_children) {
    nlohmann::json j;
    j["name"] = o.name();
    // This is the object's own flag. An object can show true here and still be hidden by an
    // inactive parent; describe() adds active_in_hierarchy for that.
    j["active"] = o.active_self();
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : o.components()) {
        if (!c->is_destroyed()) {
            components.push_back(type_name(*c));
        }
    }
    j["components"] = components;
    if (const auto* label = o.get<TextLabel>()) {
        j["text"] = label->text();
    }
    if (const auto* selectable = o.get<Selectable>()) {
        j["interactable"] = selectable->interactable_in_effect();
    }
    if (const auto* toggle = o.get<Toggle>()) {
        j["is_on"] = toggle->is_on();
    }
    if (const auto* slider = o.get<Slider>()) {
        j["value"] = slider->value();
    }
    if (const auto* bar = o.get<ScrollBar>()) {
        j["size"] = bar->size();
    }
    if (const auto* image = o.get<Image>(); image != nullptr && !image->picture.empty()) {
        j["picture"] = image->picture;
    }
    // An object without children gets no "children" key at all, not an empty array.
    if (with_children && o.child_count() > 0) {
        nlohmann::json children = nlohmann::json::array();
        for (const auto& child : o.children()) {
            if (!child->is_destroyed()) {
                children.push_back(describe_object(*child, true));
            }
        }
        j["children"] = children;
    }
    return j;
}

}  // namespace

// Keeps a reference to the engine and does not own it, so the engine must outlive the driver.
AutomationDriver::AutomationDriver(Engine& engine) : engine_(engine) {}

// Registering a name again replaces the earlier getter. The getter is stored and called anew at
// each read, so whatever it captures must stay alive as long as the driver may read the global.
void AutomationDriver::add_global(std::string name, GlobalGetter getter) {
    globals_[std::move(name)] = std::move(getter);
}

bool AutomationDriver::has_global(std::string_view name) const {
    return globals_.find(name) != globals_.end();
}

// The lookup for commands that need an object to be there: a missing one is an error at once.
// holds() calls find() itself instead, because there a missing object is just a condition not met
// yet.
SceneObject& AutomationDriver::object_at(std::string_view path) const {
    SceneObject* o = engine_.scene().find(path);
    if (o == nullptr) {
        throw AutomationError("no object at " + in_quotes(path) + " in scene " +
                              in_quotes(engine_.scene().name()));
    }
    return *o;
}

// The engine call depends on whether a frame is running, as when game code calls the driver from
// within an update. A script run between frames takes the load_scene_now branch.
void AutomationDriver::load(std::string_view scene) {
    if (engine_.in_frame()) {
        engine_.load_scene(scene);
    } else {
        engine_.load_scene_now(scene);
    }
}

// A Button is tried first and its answer is final: if it refuses the press, there is no second try
// through Selectable. The click on a Selectable serves controls without a Button. A refused input
// is an error, so a script cannot go on as if the press had worked.
void AutomationDriver::press(std::string_view path) {
    SceneObject& o = object_at(path);
    if (auto* button = o.get<Button>()) {
        if (!button->press()) {
            throw AutomationError("the button " + in_quotes(path) +
                                  " takes no presses now (inactive, disabled or not interactable)");
        }
        return;
    }
    if (auto* selectable = o.get<Selectable>()) {
        if (!selectable->click(glm::vec2{0.0f})) {
            throw AutomationError("the control " + in_quotes(path) + " takes no clicks now");
        }
        return;
    }
    throw AutomationError("the object " + in_quotes(path) + " has no button");
}

// Sets a wanted state by way of a click, so the toggle goes through the same input path as for a
// player and can refuse it.
void AutomationDriver::toggle(std::string_view path, bool on) {
    SceneObject& o = object_at(path);
    auto* t = o.get<Toggle>();
    if (t == nullptr) {
        throw AutomationError("the object " + in_quotes(path) + " has no toggle");
    }
    // Already as wanted, so no click is sent; a click here could switch it the other way. This
    // also means the call succeeds on a toggle that takes no clicks, as long as its state is
    // right.
    if (t->is_on() == on) {
        return;
    }
    if (!t->click(glm::vec2{0.0f})) {
        throw AutomationError("the toggle " + in_quotes(path) + " takes no clicks now");
    }
    // An accepted click does not prove the state changed: a group that needs one toggle on can
    // keep the last one on. The state is therefore read back after the click.
    if (t->is_on() != on) {
        throw AutomationError("the toggle " + in_quotes(path) + " stayed on: its group needs one toggle on",
                              "off", "on");
    }
}

void AutomationDriver::slider(std::string_view path, float value) {
    SceneObject& o = object_at(path);
    auto* s = o.get<Slider>();
    if (s == nullptr) {
        throw AutomationError("the object " + in_quotes(path) + " has no slider");
    }
    // set_value is called directly and not through a click that could be refused, so the driver
    // checks for itself that the slider takes input.
    if (!s->interactable_in_effect()) {
        throw AutomationError("the slider " + in_quotes(path) + " takes no input now");
    }
    s->set_value(value);
}

void AutomationDriver::key(std::string_view name, bool down) {
    const auto k = key_from_name(name);
    if (!k) {
        throw AutomationError("unknown key " + in_quotes(name));
    }
    engine_.input().set_key(*k, down);
}

// Changes only the named input and leaves the others as they were. Values out of range are pulled
// to the nearest limit without an error: throttle 1.5 becomes 1 and steer -2 becomes -1. Only
// steer has a negative side.
void AutomationDriver::drive(std::string_view axis, float value) {
    DriveInput& d = engine_.input().drive();
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    if (axis == "throttle") {
        d.throttle = clamp(value, 0.0f, 1.0f);
    } else if (axis == "brake") {
        d.brake = clamp(value, 0.0f, 1.0f);
    } else if (axis == "steer") {
        d.steer = clamp(value, -1.0f, 1.0f);
    } else if (axis == "handbrake") {
        d.handbrake = clamp(value, 0.0f, 1.0f);
    } else if (axis == "boost") {
        d.boost = clamp(value, 0.0f, 1.0f);
    } else {
        throw AutomationError("unknown driving input " + in_quotes(axis) +
                              ": use throttle, brake, steer, handbrake or boost");
    }
}

void AutomationDriver::tilt(const glm::vec3& tilt) {
    engine_.input().set_tilt(tilt);
}

void AutomationDriver::frames(int count) {
    engine_.run_frames(count);
}

void AutomationDriver::seconds(double seconds) {
    engine_.run_for(seconds);
}

// Checks a condition once, without running a frame. `seen`, when given, receives the actual value,
// or a note such as "no object", for the error text. A missing object or label gives false, so
// wait_until can wait for something that appears later; an unregistered global throws, since the
// game is not expected to supply it by waiting.
bool AutomationDriver::holds(const Condition& given, std::string* seen) const {
    // Field conditions are turned into path conditions on each call, so during a wait the field is
    // resolved again every frame and may come to refer to another object.
    const bool by_field = given.kind == Condition::Kind::field || given.kind == Condition::Kind::field_active;
    const Condition condition = by_field ? by_path(given) : given;
    auto report = [&](std::string s) {
        if (seen != nullptr) {
            *seen = std::move(s);
        }
    };
    switch (condition.kind) {
        case Condition::Kind::text: {
            const SceneObject* o = engine_.scene().find(condition.subject);
            if (o == nullptr) {
                report("no object");
                return false;
            }
            const auto* label = o->get<TextLabel>();
            if (label == nullptr) {
                report("no text label");
                return false;
            }
            report(label->text());
            return label->text() == condition.expected;
        }
        case Condition::Kind::active: {
            const SceneObject* o = engine_.scene().find(condition.subject);
            if (o == nullptr) {
                report("no object");
                return false;
            }
            // Uses the state in the hierarchy, so an active object under an inactive parent counts
            // as not active.
            const bool active = o->active_in_hierarchy();
            report(active ? "true" : "false");
            // Any expected text other than "true" is taken as false, so callers have to check the
            // word first, as run_line does for expect-active.
            return (condition.expected == "true") == active;
        }
        case Condition::Kind::global: {
            auto it = globals_.find(condition.subject);
            if (it == globals_.end()) {
                throw AutomationError("no global is registered under " + in_quotes(condition.subject));
            }
            // The getter is called once and the same value is reported and compared, so the seen
            // text is the value that decided the result.
            const GlobalValue value = it->second();
            report(format_value(value));
            return value_matches(value, condition.expected);
        }
        // The scene name to compare with is in subject; expected is not used for this kind.
        case Condition::Kind::scene:
            report(engine_.scene().name());
            return engine_.scene().name() == condition.subject;
        // by_path has already replaced these kinds above; the cases are listed so the switch
        // covers the whole enum.
        case Condition::Kind::field:
        case Condition::Kind::field_active:
            break;
    }
    return false;
}

// Tests first and runs a frame after, so a condition that already holds costs no frames and a
// timeout of 0 gives exactly one check. Time comes from the engine's unscaled clock, so the game's
// time scale does not stretch the wait.
void AutomationDriver::wait_until(const Condition& condition, double timeout_seconds) {
    const double start = engine_.clock().unscaled_time();
    std::string seen;
    while (!holds(condition, &seen)) {
        // Reached only after the condition failed, so one that becomes true in the last frame
        // still passes. With a timeout of 1 s and frames of 0.25 s starting at 10.0, it gives up
        // after four frames, when the clock reads 11.0.
        if (engine_.clock().unscaled_time() - start >= timeout_seconds) {
            // A scene condition carries its wanted name in subject, so the error takes it from
            // there.
            const std::string expected =
                condition.kind == Condition::Kind::scene ? condition.subject : condition.expected;
            throw AutomationError("the condition did not hold within " + format_value(timeout_seconds) + " s",
                                  expected, seen);
        }
        engine_.run_frame();
    }
}

// This and the two expect functions below are single checks through holds(): they run no frames,
// so a value that changes a frame later needs wait_until. The text must match exactly, and the
// error carries both the wanted and the seen value.
void AutomationDriver::expect_text(std::string_view path, std::string_view text) {
    std::string seen;
    if (!holds({Condition::Kind::text, std::string(path), std::string(text)}, &seen)) {
        throw AutomationError("the text of " + in_quotes(path) + " differs", std::string(text), seen);
    }
}

void AutomationDriver::expect_active(std::string_view path, bool active) {
    std::string seen;
    if (!holds({Condition::Kind::active, std::string(path), active ? "true" : "false"}, &seen)) {
        throw AutomationError("the visibility of " + in_quotes(path) + " differs", active ? "true" : "false",
                              seen);
    }
}

void AutomationDriver::expect_global(std::string_view name, std::string_view value) {
    std::string seen;
    if (!holds({Condition::Kind::global, std::string(name), std::string(value)}, &seen)) {
        throw AutomationError("the global " + in_quotes(name) + " differs", std::string(value), seen);
    }
}

void AutomationDriver::screenshot(const std::filesystem::path& png_path) {
    engine_.backend().save_screenshot(engine_, png_path);
}

// Unlike the text condition in holds(), this throws when the object or its label is missing, as
// there is no value to return.
std::string AutomationDriver::text(std::string_view path) const {
    const auto* label = object_at(path).get<TextLabel>();
    if (label == nullptr) {
        throw AutomationError("the object " + in_quotes(path) + " has no text label");
    }
    return label->text();
}

std::string AutomationDriver::global_text(std::string_view name) const {
    auto it = globals_.find(name);
    if (it == globals_.end()) {
        throw AutomationError("no global is registered under " + in_quotes(name));
    }
    return format_value(it->second());
}

// The whole scene as one tree, in the order of the scene's roots.
nlohmann::json AutomationDriver::dump() const {
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& root : engine_.scene().roots()) {
        if (!root->is_destroyed()) {
            roots.push_back(describe_object(*root, true));
        }
    }
    return {{"scene", engine_.scene().name()}, {"objects", roots}};
}

// One object without its children, with two keys that dump() does not give: the path as it was
// asked for and the state in the hierarchy.
nlohmann::json AutomationDriver::describe(std::string_view path) const {
    const SceneObject& o = object_at(path);
    nlohmann::json j = describe_object(o, false);
    j["path"] = std::string(path);
    j["active_in_hierarchy"] = o.active_in_hierarchy();
    return j;
}

// Splits the line, checks the number and form of the words, then calls the matching command.
// Failures leave as exceptions, so a returned object means the command worked; null means the line
// held no command. The "ok" and "line" keys are added by run_script, not here.
nlohmann::json AutomationDriver::run_line(std::string_view line) {
    const std::vector<std::string> words = split_script_line(line);
    if (words.empty()) {
        return nullptr;
    }
    const std::string& command = words[0];
    nlohmann::json result{{"command", command}};
    // Checks the exact word count, the command itself included, so it must run before words[1] and
    // later are read. "toggle PATH on" has 3 words. Text with blanks must be quoted in the script
    // to count as one word.
    auto need = [&](std::size_t count, const char* form) {
        if (words.size() != count) {
            throw AutomationError(in_quotes(command) + " reads: " + form);
        }
    };
    if (command == "load") {
        need(2, "load SCENE");
        load(words[1]);
        result["scene"] = engine_.scene().name();
    } else if (command == "press") {
        need(2, "press PATH");
        press(words[1]);
    } else if (command == "toggle") {
        need(3, "toggle PATH on|off");
        // Checked here because only a bool goes on: without it, a misspelled "onn" would quietly
        // mean off.
        if (words[2] != "on" && words[2] != "off") {
            throw AutomationError("toggle takes on or off, not " + in_quotes(words[2]));
        }
        toggle(words[1], words[2] == "on");
    } else if (command == "slider") {
        need(3, "slider PATH VALUE");
        slider(words[1], static_cast<float>(parse_number(words[2], "the slider value")));
    } else if (command == "key") {
        need(3, "key down|up NAME");
        if (words[1] != "down" && words[1] != "up") {
            throw AutomationError("key takes down or up, not " + in_quotes(words[1]));
        }
        key(words[2], words[1] == "down");
    } else if (command == "drive") {
        need(3, "drive throttle|brake|steer|handbrake|boost VALUE");
        drive(words[1], static_cast<float>(parse_number(words[2], "the driving value")));
    } else if (command == "tilt") {
        need(4, "tilt X Y Z");
        tilt({parse_number(words[1], "X"), parse_number(words[2], "Y"), parse_number(words[3], "Z")});
    } else if (command == "frames") {
        need(2, "frames N");
        frames(parse_count(words[1], "the number of frames"));
        result["frame"] = engine_.clock().frame_count();
    } else if (command == "seconds") {
        need(2, "seconds S");
        const double s = parse_number(words[1], "the number of seconds");
        if (s < 0) {
            throw AutomationError("seconds cannot be negative");
        }
        seconds(s);
        result["frame"] = engine_.clock().frame_count();
    } else if (command == "wait-until") {
        // At least four words: the command, one word of condition, "timeout" and the seconds. The
        // size test comes first, since size() - 2 would wrap around on a line of one word.
        if (words.size() < 4 || words[words.size() - 2] != "timeout") {
            throw AutomationError("\"wait-until\" reads: wait-until CONDITION timeout S");
        }
        // Takes what lies between the command and "timeout": from "wait-until scene Menu timeout
        // 5" it passes on "scene" and "Menu".
        const Condition condition =
            parse_condition(std::vector<std::string>(words.begin() + 1, words.end() - 2));
        const double timeout = parse_number(words.back(), "the timeout");
        wait_until(condition, timeout);
        result["frame"] = engine_.clock().frame_count();
    } else if (command == "expect-text") {
        need(3, "expect-text PATH \"TEXT\"");
        expect_text(words[1], words[2]);
    } else if (command == "expect-active") {
        need(3, "expect-active PATH true|false");
        if (words[2] != "true" && words[2] != "false") {
            throw AutomationError("expect-active takes true or false, not " + in_quotes(words[2]));
        }
        expect_active(words[1], words[2] == "true");
    } else if (command == "expect-global") {
        need(3, "expect-global NAME VALUE");
        expect_global(words[1], words[2]);
    } else if (command == "press-op") {
        if (words.size() != 2 && words.size() != 3) {
            throw AutomationError("\"press-op\" reads: press-op OPERATION [ARGUMENT]");
        }
        // The null pointer says that no argument was given, which is not the same as giving an
        // empty one. The pointer leads into words and is valid only during this call.
        press_operation(words[1], words.size() == 3 ? &words[2] : nullptr);
    } else if (command == "expect-field") {
        need(3, "expect-field FIELD \"TEXT\"");
        expect_field(words[1], words[2]);
    } else if (command == "expect-field-active") {
        need(3, "expect-field-active FIELD true|false");
        if (words[2] != "true" && words[2] != "false") {
            throw AutomationError("expect-field-active takes true or false, not " + in_quotes(words[2]));
        }
        expect_field_active(words[1], words[2] == "true");
    } else if (command == "toggle-field") {
        need(3, "toggle-field FIELD on|off");
        if (words[2] != "on" && words[2] != "off") {
            throw AutomationError("toggle-field takes on or off, not " + in_quotes(words[2]));
        }
        toggle_field(words[1], words[2] == "on");
    } else if (command == "slider-field") {
        need(3, "slider-field FIELD VALUE");
        slider_field(words[1], static_cast<float>(parse_number(words[2], "the slider value")));
    } else if (command == "dump") {
        need(1, "dump");
        result["tree"] = dump();
    } else if (command == "screenshot") {
        need(2, "screenshot FILE");
        screenshot(words[1]);
        result["file"] = words[1];
    } else if (command == "print") {
        need(2, "print PATH");
        result["object"] = describe(words[1]);
    } else {
        throw AutomationError("unknown command " + in_quotes(command));
    }
    return result;
}

ScriptResult AutomationDriver::run_script(std::istream& script, std::ostream& out) {
    ScriptResult summary;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counts before anything can skip the line, so blank and comment lines keep the numbers in
        // step with the script file.
        ++number;
        nlohmann::json report;
        try {
            report = run_line(line);
            if (report.is_null()) {
                continue;
            }
            ++summary.commands;
            // Catches every std::exception, not just AutomationError, so an error thrown by the
            // engine or the game during a command is reported as a failed line too.
            report["ok"] = true;
        } catch (const std::exception& e) {
            ++summary.commands;
            // The report built in run_line is lost with the exception, so the command name is
            // taken from the line again. Splitting may be the very thing that failed, hence the
            // inner catch, which leaves the name empty.
            const std::vector<std::string> words = [&] {
                try {
                    return split_script_line(line);
                } catch (const std::exception&) {
                    return std::vector<std::string>{};
                }
            }();
            report = {
                {"command", words.empty() ? std::string{} : words[0]}, {"ok", false}, {"error", e.what()}};
            // Adds the two values only for a failure that carries at least one of them; when one
            // is there both are written, so an empty seen text still shows up.
            if (const auto* failure = dynamic_cast<const AutomationError*>(&e);
                failure != nullptr && (!failure->expected().empty() || !failure->seen().empty())) {
                report["expected"] = failure->expected();
                report["seen"] = failure->seen();
            }
            summary.ok = false;
            summary.failed_line = number;
        }
        report["line"] = number;
        out << report.dump() << '\n';
        // The stop comes after the report is written, so the failed line appears in the output
        // before the closing summary.
        if (!summary.ok) {
            break;
        }
    }
    nlohmann::json end{{"done", true}, {"ok", summary.ok}, {"commands", summary.commands}};
    if (!summary.ok) {
        end["failed_line"] = summary.failed_line;
    }
    out << end.dump() << '\n';
    out.flush();
    return summary;
}

// A script that cannot be opened throws before anything is written to out, so a caller gets no
// "done" line in that case and has to handle the exception.
ScriptResult AutomationDriver::run_script_file(const std::filesystem::path& file, std::ostream& out) {
    std::ifstream in(file);
    if (!in) {
        throw AutomationError("cannot open the script " + in_quotes(file.string()));
    }
    return run_script(in, out);
}

}  // namespace platform
