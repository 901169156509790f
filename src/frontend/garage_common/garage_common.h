#pragma once
// What the five garage screens share: the texts they format, the small scene chores (show a panel,
// set a label or a bar through a reference that may be unset) and the cover transition that hides
// the showroom while its car is rebuilt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/core/routine.h"

namespace platform {
class Button;
class Engine;
class Image;
class PanelGroup;
class ScrollBar;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace garage {

// "$ {0:n}" in the device's number culture.
std::string money_text(std::int64_t amount);
// "{0:P2}" of a fraction (0.45 reads "45.00%").
std::string percent_text(double fraction);
// The class value's name: "D1" ... "A2"; the number for a value the enumeration does not name.
std::string class_name(cls_GeneralDataModel::enum_TipoClaseVehiculo value);
std::string trimmed(std::string_view text);

// Scene chores; each does nothing when the reference is unset or its object is gone.
platform::SceneObject* object_of(const platform::Behaviour& self, platform::ObjectHandle handle);
void show(const platform::Behaviour& self, platform::ObjectHandle handle, bool shown);
bool shown(const platform::Behaviour& self, platform::ObjectHandle handle);
void toggle(const platform::Behaviour& self, platform::ObjectHandle handle);
void set_text(const platform::ComponentRef<platform::TextLabel>& label, std::string text);
void set_bar(const platform::ComponentRef<platform::ScrollBar>& bar, float size);
void set_picture(const platform::ComponentRef<platform::Image>& image, std::string picture);

// The money and experience labels of every garage screen.
void show_player_info(const platform::ComponentRef<platform::TextLabel>& money,
                      const platform::ComponentRef<platform::TextLabel>& experience);

// The cover over the showroom: shown at once with the listed buttons made non-interactive; after
// half a second its opacity falls by each frame's duration; at zero it stops taking the pointer,
// the buttons take presses again, it is hidden and its opacity goes back to 1. Without a cover the
// buttons are simply made interactive again.
platform::Routine cover_transition(platform::Engine& engine, platform::ComponentRef<platform::PanelGroup> cover,
                                   std::vector<platform::ComponentRef<platform::Button>> blocked);

// Runs the cover transition on a screen, stopping one that is still running so that two never
// fight over the cover.
class TransitionRunner {
  public:
    void play(platform::Behaviour& self, const platform::ComponentRef<platform::PanelGroup>& cover,
              std::vector<platform::ComponentRef<platform::Button>> blocked);

  private:
    platform::RoutineId id_ = 0;
};

// The stage word one step above: "cero" (or any other text) -> "uno" -> "dos" -> "tres"; "tres" stays.
std::string next_stage(const std::optional<std::string>& stage);

// The first owned record of a car (exact code comparison); nullptr when the player has none.
cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos* owned_car(std::string_view code);

}  // namespace garage
