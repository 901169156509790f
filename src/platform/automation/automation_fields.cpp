// The automation commands that name the game's operations and scene references instead of paths.
#include <algorithm>

#include "platform/automation/automation_driver.h"
#include "platform/core/bindings.h"
#include "platform/engine.h"
#include "platform/ui/button.h"

namespace platform {

namespace {

std::string named(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Behaviours of the scene whose type has the field: the scene's controller ("Controller" at the
// root) first, then the others in scene order.
std::vector<std::pair<Behaviour*, const BindingTable::Field*>> field_owners(const Engine& engine,
                                                                          const BehaviourTypes& types,
                                                                          std::string_view field) {
    // Owners are gathered while the scene is walked; the order of this list matters, because
    // field_path uses only its first entry.
    std::vector<std::pair<Behaviour*, const BindingTable::Field*>> owners;
    engine.scene().for_each_object([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(c.get());
            // Components of other kinds fail the cast and give null; behaviours already destroyed
            // are passed over, so their fields are not read.
            if (behaviour == nullptr || behaviour->is_destroyed()) {
                continue;
            }
            if (const BindingTable* table = types.table_of(*behaviour)) {
                if (const BindingTable::Field* f = table->field(field)) {
                    const bool controller = o.parent() == nullptr && o.name() == "Controller";
                    // Scene order A, Controller, B, with the field in all three, gives Controller,
                    // A, B.
                    owners.insert(controller ? owners.begin() : owners.end(), {behaviour, f});
                }
            }
        }
    });
    return owners;
}

}  // namespace

// Turns a field name into the path of the object the field refers to at this moment, which lets
// the path-based commands do the rest. Only the first owner counts: if its field is null the call
// throws, even when a later owner's field is set.
std::string AutomationDriver::field_path(std::string_view field) const {
    if (types_ == nullptr) {
        throw AutomationError("scripts cannot name fields here: the game's behaviour types are not known");
    }
    const auto owners = field_owners(engine_, *types_, field);
    if (owners.empty()) {
        throw AutomationError("no behaviour of scene " + named(engine_.scene().name()) + " has a field " +
                              named(field));
    }
    SceneObject* object = owners.front().second->get(*owners.front().first);
    if (object == nullptr) {
        throw AutomationError("the field " + named(field) + " refers to no object now");
    }
    return object->path();
}

// Rewrites a field condition as the path condition it stands for: field becomes text and any other
// kind becomes active, so callers pass only field or field_active. The expected value is carried
// over unchanged.
Condition AutomationDriver::by_path(const Condition& condition) const {
    const Condition::Kind kind =
        condition.kind == Condition::Kind::field ? Condition::Kind::text : Condition::Kind::active;
    return {kind, field_path(condition.subject), condition.expected};
}

// Presses the one live button bound to the operation. A null argument accepts whatever argument
// the button has, while a pointer to an empty string matches only a binding without one.
void AutomationDriver::press_operation(std::string_view operation, const std::string* argument) {
    std::vector<Button*> matches;
    std::string candidates;
    engine_.scene().for_each_object([&](SceneObject& o) {
        const auto* bound = o.get<BoundOperation>();
        if (bound == nullptr || bound->operation != operation) {
            return;
        }
        auto* button = o.get<Button>();
        const bool live = button != nullptr && button->interactable_in_effect();
        // Bindings that are not live or have another argument are listed too, so a failure shows
        // what was there, such as "A (2), B [not live]".
        candidates += (candidates.empty() ? "" : ", ") + o.path() +
                      (bound->argument.empty() ? "" : " (" + bound->argument + ")") + (live ? "" : " [not live]");
        if (live && (argument == nullptr || bound->argument == *argument)) {
            matches.push_back(button);
        }
    });
    const std::string wanted = named(operation) + (argument != nullptr ? " with " + named(*argument) : "");
    // Two live buttons bound with "1" and "2" are ambiguous under a null argument and throw;
    // asking for "2" leaves one match.
    if (matches.size() != 1) {
        throw AutomationError((matches.empty() ? "no active, interactable button calls " : "several buttons call ") +
                              wanted + (candidates.empty() ? " (no button is bound to it)" : "; bound: " + candidates));
    }
    // The press waits until the walk is over, so scene changes it causes cannot disturb the
    // iteration.
    matches.front()->press();
}

void AutomationDriver::expect_field(std::string_view field, std::string_view text) {
    std::string seen;
    if (!holds({Condition::Kind::field, std::string(field), std::string(text)}, &seen)) {
        throw AutomationError("the text of field " + named(field) + " differs", std::string(text), seen);
    }
}

void AutomationDriver::expect_field_active(std::string_view field, bool active) {
    std::string seen;
    // The flag travels as the word true or false, the same form parse_condition stores for
    // field-active.
    if (!holds({Condition::Kind::field_active, std::string(field), active ? "true" : "false"}, &seen)) {
        throw AutomationError("the visibility of field " + named(field) + " differs", active ? "true" : "false",
                              seen);
    }
}

void AutomationDriver::toggle_field(std::string_view field, bool on) {
    toggle(field_path(field), on);
}

void AutomationDriver::slider_field(std::string_view field, float value) {
    slider(field_path(field), value);
}

}  // namespace platform
