// The rewarded advert end to end in a headless Game: offered after a race and from event
// selection, watched, closed, refused by the SDK, or left with the Back key; the money read back
// from the save file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "headless_game.h"
#include "online/ads/cls_LogicaPublicidad.h"
#include "persistence/cls_Persistencia.h"
#include "platform/ads/ads_sdk.h"
#include "platform/format/culture.h"
#include "platform/settings/settings_error.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;
using platform::AdsSimulation;

// Where the advert was asked for. It picks the route through reach_advert() and changes what the
// reward screen shows and where an unrewarded advert leads.
enum class Origin { after_race, event_selection };
// What the player does on the advert screen.
enum class Act { watch, close_button, back_key, cancel };

// An own-car event leads on to maintenance after the advert, and a lent car's goes back to event
// selection, so the two codes cover both after-race exits. The first relies on the D1 car that
// start() puts in the profile.
constexpr const char* kOwnCarEvent = "E-D1_002";
constexpr const char* kLentCarEvent = "E-B1_001a1";

// One data directory and the Game running on it. The state in LN and CG is static and outlives a
// Game, so a test with several cases calls start() for each and must not rely on what the last one
// left.
class AdvertFlow : public ::testing::Test {
  protected:
    // Rebuilds everything for one case and may be called repeatedly. The old Game goes before its
    // directory, so that nothing still running works on deleted files. LN is reset before
    // start_up(), and the simulation is set before any script opens an advert screen, because it
    // decides how that advert behaves.
    void start(AdsSimulation simulation) {
        game_.reset();
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
        dir_ = test_app::fresh_data_dir("circuito-ads-flow-");
        game_ = test_app::headless_game(dir_);
        LN::reset_to_start_values();
        game_->start_up();
        game_->engine().services().ads().set_simulation(simulation);
        // An own D1 car in good state, so that an own-car event leads on to maintenance.
        auto& p = LN::g_obj_InfoUsuarioActual;
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos car;
        car.prd_cod_carro = "ChevroletCobaltSS-V";
        car.prd_estado_mantenimiento = 0.8f;
        car.prd_TipoClaseVehiculo = cls_GeneralDataModel::enum_TipoClaseVehiculo::D1;
        p.prd_VehiculosObtenidos->push_back(car);
        p.prd_CodCarroSeleccionado = "ChevroletCobaltSS-V";
        LN::mtd_Actualizar_InfoUsuario();
    }
    void TearDown() override {
        game_.reset();
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
    }
    // Two globals describe the current event and must agree, so they are set together. at(0)
    // throws if the search finds nothing, which stops a mistyped code here.
    static void make_current(const std::string& event) {
        CG::g_objEventoActual = LN::mtd_Obtener_Eventos(event, LN::enum_CmdBusqueda::ID).at(0);
        CG::g_str_CodEventoActual = event;
    }
    // Prints the driver's output when a line fails. ASSERT_TRUE returns from this helper alone and
    // the calling test goes on, so after a failed script the first message is the one to read.
    void script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        const auto result = game_->driver().run_script(in, out);
        ASSERT_TRUE(result.ok) << out.str();
    }
    // Reads through a separate cls_Persistencia on the same directory, so the answer comes from
    // the file. A reward added in memory but not saved would show as a difference.
    std::int32_t saved_money() const {
        return cls_Persistencia(dir_).mtd_Obtener_InfoUsuario().value().prd_bolivares;
    }
    std::string money(std::int64_t v) const {
        return game_->engine().services().culture().format_money(static_cast<double>(v));
    }
    std::string scene() { return game_->engine().scene().name(); }

    // Reaches the advert screen; returns the coins at stake.
    std::int32_t reach_advert(Origin origin, const std::string& event) {
        make_current(event);
        if (origin == Origin::after_race) {
            // No race is run: a result with second place is written into the globals and the
            // finish screen is loaded directly. The stake is not set here but read back once the
            // advert screen is reached.
            CG::g_bol_GanoCarreraAnterior = true;
            CG::g_int_PosicionAnterior = 2;
            CG::g_str_TiempoRestante = "00:40";
            CG::g_str_MejorVuelta = "00:31:20";
            script(
                "load screen_FinalCarrera\nseconds 1.5\npress-op mtd_Boton_Next\n"
                "press-op mtd_Boton_VerVideoPublicidad\nwait-until scene screen_VerAds timeout 2\n");
        } else {
            script(
                "load screen_Eventos\nseconds 1\npress-op mtd_VerVideoPublicidad\n"
                "wait-until scene screen_VerAds timeout 2\n");
        }
        // Has to be read now: after a payment, or an offer from event selection that was not taken
        // up, this total is expected to be zero.
        return LN::g_intUltima_TotalMonedasGanadas;
    }

    fs::path dir_;
    std::unique_ptr<circuito_app::Game> game_;
};

// Each row goes through the same stages: reach the advert, check its announcement, start it, act
// as the player, then compare scene, file, memory and flags. The stake is measured, so a row
// states just how often it is paid.
TEST_F(AdvertFlow, EveryPathPaysWhatItShouldAndLeadsOn) {
    struct Case {
        const char* name;
        Origin origin;
        const char* event;
        AdsSimulation simulation;
        Act act;
        const char* next;  // the scene the player ends on
        int paid_times;    // the stake paid on the reward screen: 0 or 1
        bool error_shown;
    };
    const Case cases[] = {
        {"after a race, watched", Origin::after_race, kOwnCarEvent, AdsSimulation::normal, Act::watch,
         "screen_EstadoFinalVideoPublicidad", 1, false},
        {"from event selection, watched", Origin::event_selection, kOwnCarEvent, AdsSimulation::normal,
         Act::watch, "screen_EstadoFinalVideoPublicidad", 1, false},
        {"after a race, closed by its button", Origin::after_race, kOwnCarEvent, AdsSimulation::normal,
         Act::close_button, "screen_EstadoMantenimiento", 0, false},
        {"after a race, played without reward, own car", Origin::after_race, kOwnCarEvent,
         AdsSimulation::close_without_reward, Act::watch, "screen_EstadoMantenimiento", 0, false},
        {"after a race, played without reward, lent car", Origin::after_race, kLentCarEvent,
         AdsSimulation::close_without_reward, Act::watch, "screen_Eventos", 0, false},
        {"from event selection, played without reward", Origin::event_selection, kOwnCarEvent,
         AdsSimulation::close_without_reward, Act::watch, "screen_Eventos", 0, false},
        {"after a race, failed to load", Origin::after_race, kOwnCarEvent, AdsSimulation::fail_to_load,
         Act::cancel, "screen_EstadoMantenimiento", 0, true},
        {"from event selection, failed to load", Origin::event_selection, kOwnCarEvent,
         AdsSimulation::fail_to_load, Act::cancel, "screen_Eventos", 0, true},
        {"after a race, failed to show", Origin::after_race, kLentCarEvent, AdsSimulation::fail_to_show,
         Act::cancel, "screen_Eventos", 0, true},
        // The held key first closes the advert; its closed event and the key then both ask to
        // leave in one frame, and the event-selection return must hold.
        {"from event selection, Back during the advert", Origin::event_selection, kOwnCarEvent,
         AdsSimulation::normal, Act::back_key, "screen_Eventos", 0, false},
        {"after a race, Back during the advert", Origin::after_race, kOwnCarEvent, AdsSimulation::normal,
         Act::back_key, "screen_EstadoMantenimiento", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.simulation);
        const std::int32_t stake = reach_advert(c.origin, c.event);
        // Taken on the advert screen, so anything paid earlier is already in it and the later
        // difference is the advert's alone. From event selection it is 80000 with a stake of 3500:
        // watched, the advert must leave 83500, otherwise 80000.
        const std::int32_t before = saved_money();
        // With a stake of zero the paid and unpaid rows would expect the same balance, and the
        // payment checks would prove nothing.
        ASSERT_GT(stake, 0);
        if (c.origin == Origin::event_selection) {
            EXPECT_EQ(stake, 3500);  // the offer at no experience
        }
        script("frames 1\nexpect-field g_txtTitulo \"Watch video Ads to get " + money(stake) +
               " coins\"\nexpect-field-active g_objShowLoading true\nexpect-field-active g_objShowError "
               "false\n");

        // An advert that failed to load must not open on request either; the five frames give a
        // wrongly opened one time to appear.
        if (c.simulation == AdsSimulation::fail_to_load) {
            script(
                "wait-until field-active g_objShowError true timeout 3\n"
                "press-op mtd_MostrarVideoPublicitario\nframes 5\nexpect-active AdvertView/Screen false\n");
        } else {
            // A failure to show follows a good load, so it shares this wait with the normal run.
            // The difference comes at the press: the advert's screen stays inactive.
            script(
                "wait-until field-active g_objShowLoading false timeout 3\npress-op "
                "mtd_MostrarVideoPublicitario\n"
                "frames 2\nexpect-active AdvertView/Screen " +
                std::string(c.simulation == AdsSimulation::fail_to_show ? "false" : "true") + "\n");
        }
        EXPECT_EQ(scene(), "screen_VerAds");
        switch (c.act) {
            case Act::watch:
                script("wait-until scene " + std::string(c.next) + " timeout 10\n");
                break;
            case Act::close_button:
                script("frames 10\npress AdvertView/Screen/btn_Close\nwait-until scene " +
                       std::string(c.next) + " timeout 2\n");
                break;
            case Act::back_key:
                // The key is released after the scene has changed, so it is still held while the
                // advert closes and the screen beneath reacts to it.
                script("frames 10\nkey down Escape\nwait-until scene " + std::string(c.next) +
                       " timeout 2\nkey up Escape\n");
                break;
            case Act::cancel:
                script("wait-until field-active g_objShowError " +
                       std::string(c.error_shown ? "true" : "false") +
                       " timeout 2\npress-op mtd_Boton_CancelarVideoAds\nwait-until scene " +
                       std::string(c.next) + " timeout 2\n");
                break;
        }
        // Thirty more frames leave room for a late second scene change or payment, which the
        // checks below would catch.
        script("frames 30\n");
        // The reward screen waits for its button; other screens may not move on by themselves.
        EXPECT_EQ(scene(), c.next);
        EXPECT_EQ(saved_money(), before + c.paid_times * stake);
        EXPECT_EQ(LN::g_obj_InfoUsuarioActual.prd_bolivares, before + c.paid_times * stake);
        EXPECT_FALSE(LN::g_intUltima_EntregarRecompensa);
        // The reward screen clears the event-selection flag when it is left.
        EXPECT_EQ(CG::g_bol_VerVideoAdsGet1500, c.paid_times == 1 && c.origin == Origin::event_selection);
        if (c.paid_times == 1) {
            // After a race the screen shows the race's earnings and the advert's together.
            const std::int64_t shown = c.origin == Origin::after_race ? 2 * stake : stake;
            // With an after-race stake of 1000, say, the screen shows 2000 although the balance
            // has risen by 1000 since before was read.
            script("expect-field g_txtTotalGanancias \"" + money(shown) + "\"\n");
            EXPECT_EQ(LN::g_intUltima_TotalMonedasGanadas, 0);
            // Maintenance can stand for the after-race route because the one such row that pays
            // uses the own-car event. A watched lent-car row would need a target of its own.
            script("press-op mtd_SiguientePantalla\nwait-until scene " +
                   std::string(c.origin == Origin::after_race ? "screen_EstadoMantenimiento"
                                                              : "screen_Eventos") +
                   " timeout 2\nframes 5\n");
            EXPECT_EQ(saved_money(), before + stake);
            EXPECT_FALSE(CG::g_bol_VerVideoAdsGet1500);
        } else if (c.origin == Origin::event_selection) {
            EXPECT_EQ(LN::g_intUltima_TotalMonedasGanadas, 0);  // the offer is dropped
        }
    }
}

}  // namespace

namespace {

// A click of the mouse at the middle of an object, as a player's: down in one frame, up in the next.
void click_at(platform::Engine& engine, const std::string& path) {
    platform::SceneObject* target = engine.scene().find(path);
    ASSERT_NE(target, nullptr) << path;
    // The rectangle is in units of the reference canvas and the pointer in screen pixels, so each
    // axis is scaled by itself. A button at x 300 and 200 wide has its middle at 400, which is
    // pixel 200 on a screen half as wide as the reference.
    const platform::UiRect r = target->get<platform::RectTransform>()->canvas_rect();
    const auto& screen = engine.services().screen();
    const glm::vec2 point{
        (r.x + r.width / 2) * static_cast<float>(screen.width()) / platform::reference_canvas_width,
        (r.y + r.height / 2) * static_cast<float>(screen.height()) / platform::reference_canvas_height};
    engine.input().set_pointer_position(point);
    // Down and up need a frame each; set and cleared before a single run_frame(), the press would
    // go unseen.
    engine.input().set_pointer_button(0, true);
    engine.run_frame();
    engine.input().set_pointer_button(0, false);
    engine.run_frame();
}

// Makes the same click twice, first as a control. Without an advert it hits Cancel and leaves,
// which proves the path and the point right; staying on the screen in the second run then shows
// that the advert took the click.
TEST_F(AdvertFlow, ThePlayingAdvertCoversTheScreenAndKeepsItsClicks) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "advert playing" : "no advert playing");
        start(AdsSimulation::normal);
        reach_advert(Origin::event_selection, kOwnCarEvent);
        script("wait-until field-active g_objShowLoading false timeout 3\n");
        if (playing) {
            script(
                "press-op mtd_MostrarVideoPublicitario\nframes 2\nexpect-active AdvertView/Screen true\n"
                "expect-text AdvertView/Screen/Band/Countdown \"Reward in 3 s\"\n");
        }
        click_at(game_->engine(), "Canvas/PanelAdvert/btn_Cancel");
        script("frames 2\n");
        if (!playing) {
            EXPECT_EQ(scene(), "screen_Eventos");  // the same click leaves when nothing covers the button
            continue;
        }
        EXPECT_EQ(scene(), "screen_VerAds");
        // The countdown read 3 before the click and reads 2 a second later, so the click neither
        // stopped nor restarted the advert.
        script(
            "seconds 1\nexpect-text AdvertView/Screen/Band/Countdown \"Reward in 2 s\"\n"
            "wait-until scene screen_EstadoFinalVideoPublicidad timeout 5\nframes 2\n");
        EXPECT_EQ(saved_money(), 80000 + 3500);
    }
}

TEST_F(AdvertFlow, TheSettingsFileChoosesWhatTheStandInDoes) {
    const std::pair<const char*, AdsSimulation> modes[] = {
        {"normal", AdsSimulation::normal},
        {"fail_to_load", AdsSimulation::fail_to_load},
        {"fail_to_show", AdsSimulation::fail_to_show},
        {"close_without_reward", AdsSimulation::close_without_reward}};
    // Separate from dir_, which TearDown() removes, so this test has to delete it itself at the
    // end.
    const fs::path dir = test_app::fresh_data_dir("circuito-ads-settings-");
    const fs::path file = dir / "settings.json";
    platform::Options options;
    options.headless = true;
    options.data_dir = dir;
    options.settings_file = file;
    for (const auto& [name, mode] : modes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the Game below reads it. Opening it again replaces the previous mode.
        std::ofstream(file) << "{\"ads_simulation\": \"" << name << "\"}";
        circuito_app::Game game(options, std::make_unique<platform::HeadlessBackend>());
        EXPECT_EQ(game.engine().services().ads().simulation(), mode) << name;
    }
    std::ofstream(file) << "{\"ads_simulation\": \"sometimes\"}";
    try {
        circuito_app::Game game(options, std::make_unique<platform::HeadlessBackend>());
        ADD_FAILURE() << "an unknown advert mode was taken";
    } catch (const platform::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ads_simulation"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("sometimes"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

// The second advert controller on a scene of its own: the loading and error objects and nothing else.
TEST_F(AdvertFlow, TheSecondControllerPaysThroughTheRewardScreenAndLeavesAsAfterARace) {
    struct Case {
        const char* name;
        AdsSimulation simulation;
        const char* event;
        bool from_selection;
        const char* next;
        bool error_shown;
    };
    // The failed rows end on ads_logic because this controller stays there after an error until
    // mtd_SiguientePantalla() is called; the other rows leave by themselves.
    const Case cases[] = {
        {"watched", AdsSimulation::normal, kOwnCarEvent, false, "screen_EstadoFinalVideoPublicidad", false},
        {"closed, own car", AdsSimulation::close_without_reward, kOwnCarEvent, false,
         "screen_EstadoMantenimiento", false},
        {"closed, lent car", AdsSimulation::close_without_reward, kLentCarEvent, false, "screen_Eventos",
         false},
        // No event-selection branch here: an own car goes on to maintenance all the same.
        {"closed, asked from event selection", AdsSimulation::close_without_reward, kOwnCarEvent, true,
         "screen_EstadoMantenimiento", false},
        {"failed to load", AdsSimulation::fail_to_load, kOwnCarEvent, false, "ads_logic", true},
        {"failed to show", AdsSimulation::fail_to_show, kOwnCarEvent, false, "ads_logic", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.simulation);
        make_current(c.event);
        CG::g_bol_VerVideoAdsGet1500 = c.from_selection;
        LN::g_intUltima_TotalMonedasGanadas = 1200;
        platform::Engine& engine = game_->engine();
        cls_LogicaPublicidad* logic = nullptr;
        // The builder hands the controller out through a reference to this iteration's pointer, so
        // the scene may be loaded only while the iteration lasts. The pointer is good as long as
        // ads_logic is the current scene.
        engine.scenes().register_scene("ads_logic", [&logic](platform::Scene& scene) {
            platform::SceneObject& loading = scene.create_object("Loading");
            platform::SceneObject& error = scene.create_object("Error");
            // Both objects start hidden, so a visible Loading after two frames must be the
            // controller's work.
            error.set_active(false);
            loading.set_active(false);
            logic = &scene.create_object("Controller").add<cls_LogicaPublicidad>();
            logic->g_objShowLoading = loading.handle();
            logic->g_objShowError = error.handle();
        });
        engine.load_scene_now("ads_logic");
        engine.run_frames(2);
        EXPECT_TRUE(engine.scene().find("Loading")->active_self());
        engine.run_for(1.0);
        // A loaded advert has hidden Loading by now, while a failed load leaves it visible. A
        // failure to show still looks like a normal load at this point.
        EXPECT_EQ(engine.scene().find("Loading")->active_self(), c.simulation == AdsSimulation::fail_to_load);
        logic->mtd_MostrarVideoPublicitario();
        engine.run_for(5.0);
        EXPECT_EQ(scene(), c.next);
        // In these rows ads_logic is still loaded, so logic may be used once more; in the others
        // the scene has changed and the pointer must not be followed.
        if (c.error_shown) {
            EXPECT_TRUE(engine.scene().find("Error")->active_self());
            logic->mtd_SiguientePantalla();
            engine.run_frames(2);
            EXPECT_EQ(scene(), "screen_EstadoMantenimiento");
        }
        const bool paid = c.simulation == AdsSimulation::normal;
        // A paid advert leaves 81200, the others 80000. The reward screen then shows 2400, twice
        // the stake, because the event-selection flag is down and the advert counts as one after a
        // race.
        EXPECT_EQ(saved_money(), 80000 + (paid ? 1200 : 0));
        if (paid) {
            script("expect-field g_txtTotalGanancias \"" + money(2400) + "\"\n");
        }
    }
}

}  // namespace
