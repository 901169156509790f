#pragma once
// Pictures of the career screens drawn from the game's data: an event card per class letter and
// circuit with the circuit's map, the closed-event card, and each circuit's map alone.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/picture.h"

namespace platform {
class Engine;
}

namespace content {

// The map of a circuit: its centreline (x, z) fitted into the picture with a margin, drawn as a
// road with a dark edge, and the start marked. Empty points give a blank picture.
platform::Picture track_map_picture(const std::vector<glm::vec2>& centreline, int width, int height,
                                    glm::vec4 road, glm::vec4 edge);
// The card of events of a class letter ("D", "C", "B", "A") on a circuit.
platform::Picture event_card_picture(char class_letter, const std::vector<glm::vec2>& centreline);
platform::Picture closed_card_picture();
// The colour of a class letter's cards.
glm::vec4 class_colour(char class_letter);

// Registers every event's card picture (under the event's picture path), the closed card
// ("Images/Eventos/img_Evento_NoDisponible") and the circuits' maps for the menus ("screens/maps/X00n"),
// each once per engine.
void register_career_pictures(platform::Engine& engine);

// The career screens' content: the string tables of assets/strings and the pictures above.
void register_career_content(platform::Engine& engine);

}  // namespace content
