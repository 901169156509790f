#pragma once
// What the career screens share: small scene chores through references that may be unset, the
// player's texts in the chosen language, and the moves between screens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"

namespace platform {
class Image;
class ScrollBar;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace screens {

// Each does nothing when the reference is unset or its object is gone.
platform::SceneObject* object_of(const platform::Behaviour& self, platform::ObjectHandle handle);
void show(const platform::Behaviour& self, platform::ObjectHandle handle, bool shown);
bool shown(const platform::Behaviour& self, platform::ObjectHandle handle);
void set_text(const platform::ComponentRef<platform::TextLabel>& label, std::string text);
std::string text_of(const platform::ComponentRef<platform::TextLabel>& label);
// The picture of an object's image, when a picture of that path is registered (else it keeps its own).
void set_picture(platform::SceneObject& object, const std::string& path);

// The money ("$ {0:n}") and experience labels of a screen.
void show_player_info(const platform::ComponentRef<platform::TextLabel>& money,
                      const platform::ComponentRef<platform::TextLabel>& experience);
// "$ {0:n}" in the device's number culture.
std::string money_text(std::int64_t amount);

// The player's text of a key, in the language the tables are set to.
const std::string& tr(std::string_view key);
std::string tr_format(std::string_view key, const std::vector<std::string>& args);
// The string tables follow the profile's language setting; returns the language they had before.
std::string apply_profile_language();
// Layouts are written in English. These give labels their texts in the current language: a label
// with a text key by its key, any other label whose text is an entry of the language it shows by
// that entry (so "Back" reads "Volver" in Spanish).
void translate_scene(const platform::Behaviour& self, const std::string& shown_in = "en");
void translate_tree(platform::SceneObject& root, const std::string& shown_in = "en");

// Shows the loading overlay (when there is one) and asks for the scene.
void load_with_overlay(platform::Behaviour& self, platform::ObjectHandle overlay, std::string_view scene);

// The event record of a code, as event selection makes it current (the placeholder for an
// unknown code).
cls_GeneralDataModel::cls_Evento event_of(const std::string& code);
// Sets both current-event globals from a code.
void make_current_event(const std::string& code);
// The current event lends its car (its car field is not "X_USR").
bool current_event_lends_car();

// The returns of settings and about: event selection when that opened them, else the main screen.
std::string parent_or_main(const std::string& parent);

}  // namespace screens
