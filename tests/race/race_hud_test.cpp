// The race HUD of the shipped layout, in both kinds of race: what a player reads on it. The lap
// text stops at the total, the time bar is drawn as long as the time left, every text over the
// world has an outline or a panel under it, the countdown sits in the middle, the wrong-way text
// shows with its sign and the running segment of a checkpoint race is named.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "content/race_scenes/race_scene.h"
#include "race_fixture.h"
#include "platform/render/ui_gather.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "race/hud_signs.h"

using namespace race_test;

namespace {

// One race to load, with the flag telling a test which family of race statics and components
// drives it.
struct Race {
    const char* event;
    bool checkpoint;
};
// The order matters: tests that need one kind pick index 0 for the ordinary race and index 1 for
// the checkpoint race.
const Race kRaces[] = {{"E-B1_001a1", false}, {"ES-C1_003", true}};

// Prepares enough player data and resources to load the real race scenes, and finds HUD objects by
// their path.
class HudTest : public CarreraTest {
  protected:
    // The base SetUp comes first because it resets the rules' globals; run last, it would wipe the
    // profile and tyre-mark paths filled in below.
    void SetUp() override {
        CarreraTest::SetUp();
        content::register_race_content(motor_);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        // Makes the list present but empty: a player who owns no cars. The next line does the same
        // for the events played.
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        using Marca = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
        // Each mark kind gets a path ending in its enum number, so the kind numbered 2 uses
        // "Prueba/Marcas/2". The same path goes into the rules' table and the resources, otherwise
        // the lookup would find no material.
        for (Marca tipo : {Marca::Tire_Mark, Marca::Tire_Mud, Marca::Tire_Dirt, Marca::Tire_Ice}) {
            const std::string ruta = "Prueba/Marcas/" + std::to_string(static_cast<int>(tipo));
            cls_LogicaNegocio::g_TipoMarcaNeumatico[tipo] = ruta;
            platform::Material m;
            m.kind = platform::MaterialKind::mark;
            motor_.resources().add_material(ruta, m);
        }
    }

    // The event becomes the current one before the scene loads, since the circuit to load is read
    // from it. The id must match an event, because front() needs a result that is not empty. One
    // frame then runs before a test reads the HUD.
    void load(const Race& race) {
        cls_ControlGeneral::g_objEventoActual =
            cls_LogicaNegocio::mtd_Obtener_Eventos(race.event, cls_LogicaNegocio::enum_CmdBusqueda::ID)
                .front();
        motor_.load_scene_now(cls_ControlGeneral::g_objEventoActual.prd_cod_circuito);
        motor_.run_frame();
    }

    // Throws instead of returning null, so callers can chain on the result and a missing object
    // ends the test with its path in the message. GoogleTest's ASSERT macros cannot be used here,
    // as they need a function returning void.
    platform::SceneObject& hud(const std::string& path) {
        platform::SceneObject* o = motor_.scene().find(path);
        if (o == nullptr) {
            throw std::runtime_error("the race HUD has no " + path);
        }
        return *o;
    }

    // Visits the object itself, then its children depth first, without asking whether they are
    // active, so hidden panels are covered too.
    static void walk(platform::SceneObject& o, const std::function<void(platform::SceneObject&)>& f) {
        f(o);
        for (const auto& c : o.children()) {
            walk(*c, f);
        }
    }
};

}  // namespace

TEST(LapText, StopsAtTheTotalWhileTheCountGoesOn) {
    struct Case {
        int lap, total;
        const char* text;
    };
    // Laps past the total are held at it: lap 3 of 2 reads "2/2" and lap 6 of 5 reads "5/5", while
    // lap 3 of 5 is left as it is. Both race kinds must give the same text.
    const Case cases[] = {{1, 2, "1/2"}, {2, 2, "2/2"}, {3, 2, "2/2"}, {1, 1, "1/1"},
                          {2, 1, "1/1"}, {3, 5, "3/5"}, {6, 5, "5/5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(cls_ActivadorTimer::lap_text(c.lap, c.total), c.text) << c.lap << " of " << c.total;
        EXPECT_EQ(cls_ActivadorTimer_ChekPoint::lap_text(c.lap, c.total), c.text)
            << c.lap << " of " << c.total;
    }
}

TEST(SegmentLabelText, NamesTheRunningSegmentAmongTheLapsSegments) {
    // Six segments with the ids "1" to "6", so the one running as "3" is third in the list and
    // reads "3/6".
    std::vector<cls_GeneralDataModel::cls_DatosCarrerasPorSegementos> segmentos(6);
    for (int i = 0; i < 6; ++i) {
        segmentos[static_cast<std::size_t>(i)].prd_id = std::to_string(i + 1);
    }
    struct Case {
        const char* running;
        bool with_list;
        const char* text;
    };
    // Spaces around the id are ignored, so " 6 " still finds the sixth segment. An empty name
    // gives an empty text. An id that is not in the list, or no list at all, leaves the bare name
    // without a total.
    const Case cases[] = {{"1", true, "1/6"}, {"3", true, "3/6"}, {" 6 ", true, "6/6"},
                          {"", true, ""},     {"9", true, "9"},   {"4", false, "4"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentLabel::text(c.running, c.with_list ? &segmentos : nullptr), c.text)
            << '"' << c.running << '"';
    }
}

TEST_F(HudTest, TimeBarIsDrawnAsLongAsTheTimeLeft) {
    for (const Race& race : kRaces) {
        SCOPED_TRACE(race.event);
        load(race);
        // Switched on by hand, so the bar can be drawn without playing the start of the race.
        hud("Canvas/PanelContador").set_active(true);
        platform::SceneObject& bar = hud("Canvas/PanelContador/img_BarraTiempoContador");
        // Taken before any step shortens the bar, so each share is measured against the full
        // length.
        const platform::UiRect full = bar.get<platform::RectTransform>()->canvas_rect();
        ASSERT_GT(full.width, 100.0f);
        for (float share : {1.0f, 0.75f, 0.5f, 0.1f}) {
            SCOPED_TRACE(share);
            // A limit of 100 s with `share` of it left, and one step of the bar.
            const float limit = 100.0f;
            if (race.checkpoint) {
                cls_LogicaChekPoint::g_bol_CarreraIniciada = true;
                cls_LogicaChekPoint::g_bol_FinCarrera = false;
                cls_BarraTiempoContador_CheckPoint::mtd_ActualizarTiempoContador(limit);
                // The extra 0.02 s pays for the single step run below: at a share of 0.5 the clock
                // starts at 50.02 s, and a step of 0.02 s leaves 50 s of 100.
                cls_BarraTiempoContador_CheckPoint::g_fltTime = limit * share + 0.02f;
                cls_BarraTiempoContador_CheckPoint::g_bolFinishTime = false;
                // The step is called directly rather than through a frame, so the clock moves once
                // and nothing else in the scene runs.
                motor_.scene()
                    .find_components<cls_BarraTiempoContador_CheckPoint>(true)
                    .front()
                    ->on_fixed_update();
            } else {
                cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
                cls_LogicaPrincipalEscena::g_bol_FinCarrera = false;
                cls_BarraTiempoContador::g_fltTiempoBarraContador = limit;
                cls_BarraTiempoContador::g_fltTime = limit * share + 0.02f;
                cls_BarraTiempoContador::g_bolFinishTime = false;
                motor_.scene().find_components<cls_BarraTiempoContador>(true).front()->on_fixed_update();
            }
            // Reads the draw list and not the component's fields, so the check covers what reaches
            // the screen.
            const platform::UiDrawList list = platform::gather_ui(motor_, {});
            bool found = false;
            for (const platform::UiCommand& command : list.commands) {
                const auto* image = std::get_if<platform::UiImage>(&command);
                if (image == nullptr) {
                    continue;
                }
                const platform::UiImage& i = *image;
                // Position, height and colour identify the bar. Width is left out because it may
                // change with the time, and the fixed x means the bar has to shrink towards its
                // left end.
                if (std::abs(i.rect.x - full.x) < 0.5f && std::abs(i.rect.y - full.y) < 0.5f &&
                    std::abs(i.rect.height - full.height) < 0.5f &&
                    i.colour == bar.get<platform::Image>()->colour) {
                    found = true;
                    // Multiplying width by fill accepts either way of shortening the bar: a width
                    // of 200 filled to 0.5 and a width of 100 filled to 1 both draw 100.
                    EXPECT_NEAR(i.rect.width * i.fill, full.width * share, full.width * 0.01f);
                }
            }
            // Without this, a bar missing from the draw list would skip the length check and pass.
            EXPECT_TRUE(found) << "the bar is drawn";
        }
    }
}

TEST_F(HudTest, TextsOverTheWorldHaveAnOutlineOrAPanelAndButtonLabelsAreCentred) {
    for (const Race& race : kRaces) {
        SCOPED_TRACE(race.event);
        load(race);
        int texts = 0;
        walk(hud("Canvas"), [&](platform::SceneObject& o) {
            if (auto* label = o.get<platform::TextLabel>()) {
                ++texts;
                bool backed = label->outline_width >= 1.0f;
                // Climbs from the label's own object to the root and stops at the first backing.
                // Only a plain image of at least half opacity counts; one with a picture does not,
                // and neither does a plain one with alpha 0.4.
                for (const platform::SceneObject* p = &o; p != nullptr && !backed; p = p->parent()) {
                    const auto* image = p->get<platform::Image>();
                    backed = image != nullptr && image->picture.empty() && image->colour.a >= 0.5f;
                }
                EXPECT_TRUE(backed) << o.name() << " \"" << label->text() << "\" stands bare on the world";
            }
            if (o.get<platform::Button>() != nullptr) {
                // A button without a "Text" child has no label to centre, so it is skipped.
                if (platform::SceneObject* t = o.find_child("Text")) {
                    EXPECT_EQ(t->get<platform::TextLabel>()->alignment, platform::TextAnchor::middle_center)
                        << o.name();
                }
            }
        });
        // Guards against an empty or badly loaded canvas, where no label would be checked and the
        // test would pass.
        EXPECT_GT(texts, 20);
    }
}

// On the grid the player's car fills the middle of the picture and the start gantry stands over
// it: the countdown sits centred above both, under the time panel, in the top third.
TEST_F(HudTest, CountdownSitsOverTheGridAndTheTrackPanelNamesItsValues) {
    load(kRaces[0]);
    platform::SceneObject& conteo = hud("Canvas/PanelConteoArranque/txt_ConteoArranque");
    const platform::UiRect r = conteo.get<platform::RectTransform>()->canvas_rect();
    const platform::UiRect tiempo = hud("Canvas/PanelContador").get<platform::RectTransform>()->canvas_rect();
    // The middle of a canvas 1280 units wide.
    EXPECT_NEAR(r.centre().x, 640.0f, 1.0f);
    // Canvas y grows downwards, so y + height is the panel's lower edge. The countdown must fit
    // between that edge and 720 / 3 = 240, and with a height of at least 80 its top can be no
    // lower than 160.
    EXPECT_GE(r.y, tiempo.y + tiempo.height) << "clear of the time panel";
    EXPECT_LE(r.y + r.height, 720.0f / 3.0f) << "clear of the car and the gantry";
    EXPECT_GE(r.height, 80.0f) << "the number stays large";
    EXPECT_EQ(conteo.get<platform::TextLabel>()->alignment, platform::TextAnchor::middle_center);

    struct Row {
        const char* value;
        const char* label;
    };
    // The first name finds the value object and, with "lbl_" in front, its label; the second is
    // the text that label must show.
    const Row rows[] = {{"Distancia", "Distance"},
                        {"Laps", "Laps"},
                        {"VelocidadViento", "Wind"},
                        {"Temperatura", "Temperature"},
                        {"TiempoDelDia", "Time of day"}};
    for (const Row& row : rows) {
        platform::SceneObject& value = hud(std::string("Canvas/PanelShowInfoCircuito/") + row.value);
        platform::SceneObject& label = hud(std::string("Canvas/PanelShowInfoCircuito/lbl_") + row.value);
        EXPECT_EQ(label.get<platform::TextLabel>()->text(), row.label);
        // The label is on the value's line, to its left.
        const platform::UiRect v = value.get<platform::RectTransform>()->canvas_rect();
        const platform::UiRect l = label.get<platform::RectTransform>()->canvas_rect();
        // Two units of slack between the centres still count as one line, and the label's right
        // edge may pass the value's left edge by less than one unit.
        EXPECT_NEAR(l.centre().y, v.centre().y, 2.0f) << row.value;
        EXPECT_LT(l.x + l.width, v.x + 1.0f) << row.value;
    }
    // The values stay as the data gives them.
    EXPECT_EQ(hud("Canvas/PanelShowInfoCircuito/VelocidadViento").get<platform::TextLabel>()->text(),
              "10 Km/h");
}

TEST_F(HudTest, WrongWayTextShowsWithItsSign) {
    load(kRaces[0]);
    platform::SceneObject& panel = hud("Canvas/pnlSentidoContrario");
    auto* sign = hud("Canvas/pnlSentidoContrario/img_WrongWay").get<platform::Image>();
    auto* text = hud("Canvas/pnlSentidoContrario/txt_WrongWay").get<platform::TextLabel>();
    EXPECT_EQ(text->text(), "WRONG WAY");
    // Two full rounds, so showing the text again after it was hidden is checked as well as the
    // first change.
    for (bool shown : {true, false, true, false}) {
        // Only the sign is switched; the text and the plate have to follow it during the next
        // frame.
        sign->set_enabled(shown);
        motor_.run_frame();
        EXPECT_EQ(text->enabled(), shown);
        EXPECT_EQ(panel.get<platform::Image>()->enabled(), shown) << "its plate";
    }
}

TEST_F(HudTest, CheckpointRaceNamesTheRunningSegment) {
    load(kRaces[1]);
    // The lap panel comes on at "Ready!".
    platform::SceneObject& panel = hud("Canvas/PanelTimePositionLap");
    // The limit of 400 frames ends the wait if the panel never comes on, and the assertion below
    // then reports it.
    for (int i = 0; i < 400 && !panel.active_self(); ++i) {
        motor_.run_frame();
    }
    ASSERT_TRUE(panel.active_self());
    // One more frame lets the label update now that its panel is active.
    motor_.run_frame();
    auto* text = hud("Canvas/PanelTimePositionLap/txt_SegmentoActual").get<platform::TextLabel>();
    // The total comes from the loaded race, so the test does not depend on how many segments the
    // data has, but the race needs at least two for the index 1 used below.
    const std::size_t n = cls_LogicaChekPoint::segments().size();
    EXPECT_EQ(text->text(), "1/" + std::to_string(n));
    // The running segment is stored by id and shown by its place counted from one, so the entry at
    // index 1 reads as 2.
    cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual = cls_LogicaChekPoint::segments()[1].prd_id;
    motor_.run_frame();
    EXPECT_EQ(text->text(), "2/" + std::to_string(n));
    // Uses find() because the object should be absent, and hud() would throw.
    EXPECT_EQ(motor_.scene().find("Canvas/PanelTimePositionLap/txt_PosicionActualUsr"), nullptr)
        << "no standings in a checkpoint race";
}
