#pragma once
// A label whose text comes from the string tables: the key stays with the label, so the label
// can be given its text again when the player changes the language.
#include <string>

#include "platform/core/component.h"

namespace platform {

class Scene;
class SceneObject;
class StringTables;

class TextKey : public Component {
  public:
    TextKey() = default;
    explicit TextKey(std::string key_name) : key(std::move(key_name)) {}
    std::string key;
};

// Sets the text label of every object with a TextKey (under the object, or in the whole scene,
// inactive objects too) to its key's text in the tables' current language.
void apply_text_keys(SceneObject& root, const StringTables& tables);
void apply_text_keys(Scene& scene, const StringTables& tables);

// Labels written in one language (layouts are written in English) in the tables' current one: a
// label with a TextKey by its key, any other whose text is an entry of `shown_in` by that entry.
void translate_labels(SceneObject& root, const StringTables& tables, std::string_view shown_in = "en");
void translate_labels(Scene& scene, const StringTables& tables, std::string_view shown_in = "en");

}  // namespace platform
