#pragma once
// The event cards of the career and free-race screens: which events are open, the stars of an
// event, its class label, and the card objects made from the screen's card templates.
#include <functional>
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"

namespace screens {

// Career rule: with no prerequisite, enough experience or a minimum position of 4; with one, a
// passed record of it within the minimum position, and enough experience.
bool career_event_open(const cls_GeneralDataModel::cls_Evento& event,
                       const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile);
// Free-race rule: enough experience.
bool free_race_event_open(const cls_GeneralDataModel::cls_Evento& event,
                          const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile);
// The position of the first played record of the event; 0 when it was never played.
int event_stars(const cls_GeneralDataModel::cls_Evento& event,
                const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile);
// Which of the three stars show for a stars value; false for "as in the template".
bool star_pattern(int stars, bool (&shown)[3]);
// "CLASS D1" ... "CLASS A2"; empty for a value the table does not name.
std::string class_label(cls_GeneralDataModel::enum_TipoClaseVehiculo value);
// What a closed card tells the player is missing.
std::string closed_reason(const cls_GeneralDataModel::cls_Evento& event,
                          const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile, bool career);
// The time limit as the race clock starts it ("2:30"); the segments' own limits for checkpoint races.
std::string time_limit_text(const cls_GeneralDataModel::cls_Evento& event);

// Paths of the card templates of a scene's layout.
std::string open_card_template(const std::string& scene);
std::string closed_card_template(const std::string& scene);

// One card under the row, named after the event's code, its button calling `on_press` and, for
// scripts, bound to the controller's operation with the event code as its argument.
platform::SceneObject& make_card(platform::Behaviour& controller, platform::ObjectHandle row,
                                 const std::string& template_path, const std::string& operation,
                                 const std::string& code, std::function<void()> on_press);

// The card's picture: on its "img_Evento" child when it has one (the card's own image takes the
// look of its button states), else on the card.
void set_card_picture(platform::SceneObject& card, const std::string& path);

// The open-card texts both screens fill: name, class, time, prize and laps.
void fill_open_card(platform::SceneObject& card, const cls_GeneralDataModel::cls_Evento& event,
                    const std::string& class_text);

// The row shows a page of cards at a time; the others are hidden, so keys and clicks stay on the
// screen.
class CardPages {
  public:
    static constexpr int kPerPage = 4;
    int page() const { return page_; }
    int pages(const platform::Behaviour& self, platform::ObjectHandle row) const;
    // Moves by `step` pages (clamped) and shows that page.
    void turn(const platform::Behaviour& self, platform::ObjectHandle row, int step);
    // Shows the page that holds the card of an event code; false when the row has no such card.
    bool show_card(const platform::Behaviour& self, platform::ObjectHandle row, const std::string& code);
    // "3/16".
    std::string label(const platform::Behaviour& self, platform::ObjectHandle row) const;

  private:
    void apply(const platform::Behaviour& self, platform::ObjectHandle row) const;
    int page_ = 0;
};

}  // namespace screens
