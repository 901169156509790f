// The Game as a whole: every scene of the game loads by name, no button of any screen leads to a
// scene nobody registered, and a race's own buttons reach the screens after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "app/headless_game.h"
#include "content/assets_dir.h"
#include "content/race_scenes/race_start.h"
#include "platform/ui/button.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;

class GameTest : public test_app::HeadlessGameTest {
  protected:
    GameTest() : HeadlessGameTest("circuito-game-") {}

    platform::Engine& engine() { return game_->engine(); }

    static std::vector<std::string> every_scene() {
        std::vector<std::string> names = content::layout_scene_names(content::assets_dir() / "screens");
        names.insert(names.end(), content::race_scene_names().begin(), content::race_scene_names().end());
        return names;
    }

    // Runs frames until the race has started (the grid's countdown is over).
    void run_to_start() {
        game_->run_frames([](int) { return content::race_started(); }, 30 * 30);
        ASSERT_TRUE(content::race_started());
    }
};

TEST_F(GameTest, EverySceneOfTheGameLoadsByName) {
    platform::AutomationDriver& driver = game_->driver();
    driver.load(content::first_scene);
    for (const std::string& name : every_scene()) {
        SCOPED_TRACE(name);
        driver.load(name);
        EXPECT_EQ(engine().scene().name(), name);
        // A screen may move on by itself when it opens (the advert reward with nothing due, a
        // market with nothing for sale): to a scene the game knows.
        driver.frames(3);
        const std::vector<std::string> known = every_scene();
        EXPECT_NE(std::find(known.begin(), known.end(), engine().scene().name()), known.end());
    }
}

// Every button bound to an operation, on every screen and in a race: pressed as a click would be
// (whether or not its panel shows now), the game goes on in a scene it knows, or quits or opens a
// link when that is the button's job.
TEST_F(GameTest, NoButtonLeadsToAnUnknownScene) {
    const std::vector<std::string> known = every_scene();
    std::set<std::string> quitting, opening, pressed_ops;
    int pressed = 0;
    // The screens after event selection take an event as chosen, as the game's flow has it.
    const auto choose_event = [this] {
        std::ostringstream err;
        game_->start_up();
        ASSERT_EQ(content::make_event_current("E-B1_001a1", err), 0) << err.str();
    };
    choose_event();
    for (const std::string& scene : every_scene()) {
        // The buttons of the scene as first built, by path and argument.
        engine().load_scene_now(content::first_scene);
        engine().load_scene_now(scene);
        std::vector<std::pair<std::string, std::string>> buttons;
        engine().scene().for_each_object([&](platform::SceneObject& o) {
            if (const auto* bound = o.get<platform::BoundOperation>()) {
                buttons.emplace_back(o.path(), bound->operation);
            }
        });
        for (const auto& [path, operation] : buttons) {
            SCOPED_TRACE(scene + ": " + path + " (" + operation + ")");
            engine().load_scene_now(scene);
            engine().run_frames(2);
            if (engine().scene().name() != scene) {
                continue;  // the screen moved on by itself when it opened (checked above)
            }
            platform::SceneObject* o = engine().scene().find(path);
            ASSERT_NE(o, nullptr);
            const auto* bound = o->get<platform::BoundOperation>();
            platform::Behaviour* target = bound->target.get();
            ASSERT_NE(target, nullptr);
            const platform::BindingTable* table = game_->behaviour_types().table_of(*target);
            ASSERT_NE(table, nullptr);
            const std::size_t urls_before = engine().services().device().opened_urls().size();
            ASSERT_NO_THROW(table->operation(bound->operation)->call(*target, bound->argument));
            ASSERT_NO_THROW(engine().run_frames(3));
            ++pressed;
            EXPECT_NE(std::find(known.begin(), known.end(), engine().scene().name()), known.end())
                << "now in " << engine().scene().name();
            pressed_ops.insert(operation);
            if (engine().services().device().opened_urls().size() > urls_before) {
                opening.insert(operation);
            }
            if (engine().services().device().quit_requested()) {
                quitting.insert(operation);
                // Quitting is the button's job; the next one gets a game of its own.
                game_ = test_app::headless_game(dir_);
                choose_event();
            }
        }
    }
    EXPECT_GT(pressed, 20);
    // The buttons whose job is to quit or to open a link did that, and only those.
    const std::set<std::string> should_quit = {"mtd_MENU_ExitGame", "mtd_Boton_SalirJuego"};
    for (const std::string& op : quitting) {
        EXPECT_TRUE(should_quit.count(op)) << op << " quit the game";
    }
    EXPECT_TRUE(quitting.count("mtd_MENU_ExitGame")) << "no exit button quit the game";
    if (pressed_ops.count("mtd_Boton_SalirJuego")) {
        EXPECT_TRUE(quitting.count("mtd_Boton_SalirJuego"));
    }
    if (pressed_ops.count("mtd_Boton_CalificarApp_Aceptar")) {
        EXPECT_TRUE(opening.count("mtd_Boton_CalificarApp_Aceptar")) << "the rating prompt opened no link";
    }
}

TEST_F(GameTest, ARaceEndedByScriptGoesOnToTheResultsAndLeavingGoesToTheEvents) {
    platform::AutomationDriver& driver = game_->driver();
    std::ostringstream err;
    game_->start_up();
    ASSERT_EQ(content::make_event_current("E-B1_001a1", err), 0) << err.str();
    driver.load("X004");
    run_to_start();
    content::hand_to_driver(engine());
    game_->run_frames([](int) { return content::race_over(); }, 30 * 600);
    ASSERT_TRUE(content::race_over());
    driver.frames(3);
    driver.press_operation("mtd_MENU_Next", nullptr);
    driver.wait_until({platform::Condition::Kind::scene, "screen_FinalCarrera", {}}, 2.0);

    // Leave race from the pause menu, mid-race.
    driver.load("X004");
    run_to_start();
    driver.press_operation("mtd_MENU_Show_pnlMainMenuGame", nullptr);
    driver.expect_field_active("g_obj_PanelMainMenuGame", true);
    driver.press_operation("mtd_MENU_LeaveGame", nullptr);
    driver.wait_until({platform::Condition::Kind::scene, "screen_Eventos", {}}, 2.0);
    EXPECT_EQ(engine().clock().time_scale(), 1.0f);
}

TEST_F(GameTest, ScriptsNameOperationsAndFieldsAndSayWhatTheyFound) {
    platform::AutomationDriver& driver = game_->driver();
    std::ostringstream err;
    game_->start_up();
    ASSERT_EQ(content::make_event_current("E-B1_001a1", err), 0);
    driver.load("X004");
    driver.frames(2);
    const bool mph = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro ==
                     cls_LogicaNegocio::enum_TipoVelocidad::MPH;
    const std::string unit = mph ? "MPH" : "KPH";
    const std::string other = mph ? "KPH" : "MPH";
    driver.expect_field("g_txt_KmpMph", unit);
    EXPECT_EQ(driver.field_path("g_txt_ConteoArranque"), "Canvas/PanelConteoArranque/txt_ConteoArranque");

    const auto failure = [&](auto&& command) -> std::string {
        try {
            command();
        } catch (const platform::AutomationError& e) {
            return std::string(e.what()) + " | " + e.expected() + " | " + e.seen();
        }
        return "no failure";
    };
    struct Case {
        const char* name;
        std::function<void()> command;
        std::string says;
    };
    const std::string front = "0";
    const std::vector<Case> cases = {
        {"two buttons share an operation", [&] { driver.press_operation("mtd_BOTON_CameraViewBack", nullptr); },
         "several buttons call \"mtd_BOTON_CameraViewBack\""},
        {"candidates are named", [&] { driver.press_operation("mtd_BOTON_CameraViewBack", nullptr); },
         "Canvas/btn_VistaFrente (0)"},
        {"no button calls it", [&] { driver.press_operation("mtd_Boton_Nada", nullptr); },
         "no button is bound to it"},
        {"a hidden panel's button is not live", [&] { driver.press_operation("mtd_MENU_Continue", nullptr); },
         "[not live]"},
        {"a label shows something else", [&] { driver.expect_field("g_txt_KmpMph", other); },
         "| " + other + " | " + unit},
        {"no such field", [&] { driver.expect_field("g_txt_Nada", "x"); }, "has a field \"g_txt_Nada\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = failure(c.command);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // The argument chooses among the buttons of one operation.
    EXPECT_NO_THROW(driver.press_operation("mtd_BOTON_CameraViewBack", &front));
}

}  // namespace
