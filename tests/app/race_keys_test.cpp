// The race keys on the real race of event "E-B1_001a1", headless and driven by the computer: keys
// are held through the engine's input between frames, as a window's events would hold them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/headless_game.h"
#include "platform/engine.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "race/vehicle_ports.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using platform::Key;

// A path that finds nothing counts as inactive, the same as an object that is switched off itself
// or through a parent.
bool active(platform::Engine& e, const std::string& path) {
    const platform::SceneObject* o = e.scene().find(path);
    return o != nullptr && o->active_in_hierarchy();
}

// Resolves the selected car's reference anew at each call. The result may be null: front_view
// tests for that, while the steps below use it directly and so need the car in the scene.
platform::SceneObject* player_car(platform::Engine& e) {
    return cls_LogicaNegocio::object_of_ref(e, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
}

// Needs both halves of the switch: the car's own front camera on and the main camera off. Without
// a car or a front camera the answer is false.
bool front_view(platform::Engine& e) {
    platform::SceneObject* car = player_car(e);
    const platform::SceneObject* front = car != nullptr ? car->find_child("Camara_Front") : nullptr;
    return front != nullptr && front->active_self() && !active(e, "CameraPrincipal");
}

constexpr const char* kMenu = "Canvas/PanelVentanas/PanelMainMenuGame";

// One step: before a frame, `set_up` runs and `press` goes down (keys of earlier steps are let go
// unless `hold` keeps them); after it, `check` looks at what the frame did.
struct Step {
    const char* name;
    std::vector<Key> press;
    bool hold = false;
    // May be null, since it is tested before the call; check is called untested, so every step
    // needs one.
    std::function<void(platform::Engine&)> set_up;
    std::function<void(platform::Engine&)> check;
};

class RaceKeysTest : public test_app::HeadlessGameTest {
  protected:
    RaceKeysTest() : HeadlessGameTest("circuito-keys-") {}
};

// The steps run inside the after_frame callback of a single race. One callback prepares a step,
// the engine runs a frame with those keys, and the next callback checks it and prepares the
// following step.
TEST_F(RaceKeysTest, CameraResetAndPauseKeysActOncePerPress) {
    const glm::vec3 up(0.0f, 15.0f, 0.0f);
    // Order matters, as each step starts from the state the one before left: the second press of C
    // turns back only because the first turned to the front.
    const std::vector<Step> racing = {
        {"C turns to the front camera",
         {Key::c},
         false,
         nullptr,
         [](platform::Engine& e) { EXPECT_TRUE(front_view(e)); }},
        {"C held down does not turn again",
         {Key::c},
         true,
         nullptr,
         [](platform::Engine& e) { EXPECT_TRUE(front_view(e)); }},
        {"C let go", {}, false, nullptr, [](platform::Engine& e) { EXPECT_TRUE(front_view(e)); }},
        {"C again turns back",
         {Key::c},
         false,
         nullptr,
         [](platform::Engine& e) {
             EXPECT_FALSE(front_view(e));
             EXPECT_TRUE(active(e, "CameraPrincipal"));
         }},
        {"Escape opens the pause menu",
         {Key::escape},
         false,
         nullptr,
         [](platform::Engine& e) {
             EXPECT_TRUE(active(e, kMenu));
             // With the clock at 0 the callback must still arrive each frame, for the next three
             // steps run during the pause.
             EXPECT_EQ(e.clock().time_scale(), 0.0f);
         }},
        {"Escape held keeps it open",
         {Key::escape},
         true,
         nullptr,
         [](platform::Engine& e) { EXPECT_TRUE(active(e, kMenu)); }},
        {"Escape let go", {}, false, nullptr, [](platform::Engine& e) { EXPECT_TRUE(active(e, kMenu)); }},
        {"Escape again continues",
         {Key::escape},
         false,
         nullptr,
         [](platform::Engine& e) {
             EXPECT_FALSE(active(e, kMenu));
             // The parent panel has to be closed too, because its being active is later taken as
             // the sign of the result window.
             EXPECT_FALSE(active(e, "Canvas/PanelVentanas"));
             EXPECT_EQ(e.clock().time_scale(), 1.0f);
         }},
        {"a car in the air stays there without R",
         {},
         false,
         [up](platform::Engine& e) {
             player_car(e)->get<port::VehiclePort>()->place(
                 cls_ResetearCarroVolcado::g_vect_ValorPosicion + up, player_car(e)->world_rotation());
         },
         [](platform::Engine& e) {
             // Lifted 15 units, the car may drop a little in the one frame before this check;
             // above 10 still shows that nothing put it back. The next step starts with the car in
             // this place.
             EXPECT_GT(glm::distance(player_car(e)->world_position(),
                                     cls_ResetearCarroVolcado::g_vect_ValorPosicion),
                       10.0f);
         }},
        {"R puts it back on the road",
         {Key::r},
         false,
         nullptr,
         [](platform::Engine& e) {
             EXPECT_LT(glm::distance(player_car(e)->world_position(),
                                     cls_ResetearCarroVolcado::g_vect_ValorPosicion),
                       1.0f);
         }},
    };

    circuito_app::RaceRun options;
    options.event_code = "E-B1_001a1";
    options.autoplay = true;
    std::size_t next = 0;
    bool checking = false;
    bool countdown_checked = false;
    bool end_pressed = false;
    bool end_checked = false;
    std::vector<Key> held;
    const auto let_go = [&](platform::Engine& e) {
        for (Key k : held) {
            e.input().set_key(k, false);
        }
        held.clear();
    };
    options.after_frame = [&](platform::Engine& e, int frame) {
        // Until the start only the grid check runs, so the first step is prepared in the first
        // callback that finds the race started.
        if (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada) {
            // On the grid R does nothing: the car is lifted and stays lifted.
            if (frame == 60) {
                player_car(e)->get<port::VehiclePort>()->place(player_car(e)->world_position() + up,
                                                                 player_car(e)->world_rotation());
                e.input().set_key(Key::r, true);
            } else if (frame == 61) {
                // R was down for exactly the frame between callbacks 60 and 61. Letting it go here
                // keeps it from being held into the start.
                e.input().set_key(Key::r, false);
                EXPECT_GT(glm::distance(player_car(e)->world_position(),
                                        cls_ResetearCarroVolcado::g_vect_ValorPosicion),
                          10.0f)
                    << "R reset the car before the start";
                countdown_checked = true;
            }
            return;
        }
        if (next < racing.size()) {
            if (checking) {
                // Names the step in any failure of its check; the scope closes before the next
                // step is prepared.
                SCOPED_TRACE(racing[next].name);
                racing[next].check(e);
                checking = false;
                ++next;
                // After the last step R is released so the race can run on to its end, and the
                // return keeps racing[next] from reading past the table.
                if (next == racing.size()) {
                    let_go(e);
                    return;
                }
            }
            const Step& step = racing[next];
            // Release and new press happen in the same callback, with no frame between them that
            // sees the key up. That is why a step with no keys stands between two presses of C or
            // Escape.
            if (!step.hold) {
                let_go(e);
            }
            if (step.set_up) {
                step.set_up(e);
            }
            for (Key k : step.press) {
                e.input().set_key(k, true);
                // A holding step adds its key again: after the second step held is {c, c}, and
                // let_go releases both entries and empties the list.
                held.push_back(k);
            }
            checking = true;
            return;
        }
        // Over the result window Escape opens no menu and stops no clock.
        if (!end_pressed && active(e, "Canvas/PanelVentanas")) {
            e.input().set_key(Key::escape, true);
            end_pressed = true;
        } else if (end_pressed && !end_checked) {
            e.input().set_key(Key::escape, false);
            EXPECT_FALSE(active(e, kMenu)) << "the pause menu opened over the result window";
            EXPECT_EQ(e.clock().time_scale(), 1.0f);
            end_checked = true;
        }
    };

    std::ostringstream out, err;
    EXPECT_EQ(game_->run_race(options, out, err), 0) << err.str();
    EXPECT_TRUE(countdown_checked);
    // These last checks catch parts that never ran: a race that ends early leaves next below the
    // table's size, and the flags stay false if their branch was not reached.
    EXPECT_EQ(next, racing.size()) << "the race ended before every key was tried";
    EXPECT_TRUE(end_checked) << "no result window was seen";
}

}  // namespace
