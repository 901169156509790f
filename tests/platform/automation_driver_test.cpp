/*
 * Runs the automation driver against a small menu on the headless backend, once through text
 * scripts and once through direct calls. The fixture registers a scene and named globals; a script
 * loads the scene, acts on objects by path and checks what they show. Each command run gives one
 * JSON line and a summary closes the output, while direct calls throw AutomationError instead. A
 * separate test covers how one script line is split into words.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/backend/headless/headless_backend.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace platform {
namespace {

// A small menu: a play button that, after half a second, shows a panel and counts; a toggle pair.
class MenuController : public Behaviour {
  public:
    // Points at the fixture's counter, so the count outlives the scene. It must be set before the
    // routine finishes.
    int* plays = nullptr;
    // Paths are relative to the owner, so this component belongs on Main with Canvas below it. The
    // press action exists only after this has run, which is why scripts run a frame before
    // pressing.
    void on_start() override {
        auto* label = owner().find("Canvas/lbl_Estado")->get<TextLabel>();
        owner().find("Canvas/btn_Play")->get<Button>()->add_action([this, label] {
            label->set_text("Cargando...");
            start_routine(show_panel(label));
        });
    }
    // The label pointer and this are used again after the wait, so both must still exist half a
    // second later.
    Routine show_panel(TextLabel* label) {
        co_await wait_seconds(0.5);
        label->set_text("Listo");
        owner().find("Canvas/PanelMenu")->set_active(true);
        // Counting comes last, so anyone who sees plays at 1 can rely on the text and the panel
        // having changed already.
        ++*plays;
    }
};

struct DriverFixture : ::testing::Test {
    // The engine is declared before the driver that is built on it, so it is constructed first and
    // destroyed last.
    Engine engine{std::make_unique<platform::HeadlessBackend>()};
    AutomationDriver driver{engine};
    int plays = 0;
    double speed = 12.5;

    void SetUp() override {
        // The builder runs on each load and makes a new object tree, so changes to labels or
        // toggles do not carry over between loads.
        engine.scenes().register_scene("screen_Principal", [this](Scene& scene) {
            auto& root = scene.create_object("Main");
            auto& canvas = root.create_child("Canvas");
            canvas.create_child("lbl_Estado").add<TextLabel>("Inicio");
            canvas.create_child("btn_Play").add<Button>();
            auto& panel = canvas.create_child("PanelMenu");
            panel.add<TextLabel>("menu");
            // The panel starts hidden, so both the false check and the later wait for true have
            // something to prove.
            panel.set_active(false);
            auto& group = canvas.create_child("Controles").add<ToggleGroup>();
            for (const char* name : {"tgl_A", "tgl_B"}) {
                canvas.find("Controles")->create_child(name).add<Toggle>().set_group(&group);
            }
            auto& volume = canvas.create_child("sld_Volumen").add<Slider>();
            volume.max_value = 1.0f;
            root.add<MenuController>().plays = &plays;
        });
        // Globals are functions, read when a check asks for them, so a script sees the current
        // count. The four cover a whole number, a fraction, a truth value and text.
        driver.register_global("plays", [this] { return plays; });
        driver.register_global("speed", [this] { return speed; });
        driver.register_global("paused", [this] { return engine.clock().time_scale() == 0.0f; });
        driver.register_global("event", [] { return std::string("E-D1_002"); });
    }

    // Parsed lines are appended to the caller's vector, which should therefore start empty. Output
    // that is not JSON makes parse throw and fails the test.
    ScriptResult run(const std::string& script, std::vector<nlohmann::json>& lines) {
        std::istringstream in(script);
        std::ostringstream out;
        ScriptResult result = driver.run_script(in, out);
        std::istringstream back(out.str());
        std::string line;
        while (std::getline(back, line)) {
            lines.push_back(nlohmann::json::parse(line));  // every line of output is JSON
        }
        return result;
    }
};

TEST_F(DriverFixture, AScriptThatHoldsRunsToTheEndAndSaysSo) {
    std::vector<nlohmann::json> lines;
    const ScriptResult result = run(R"(# the play button shows the menu after half a second
load screen_Principal
frames 1
expect-text Main/Canvas/lbl_Estado "Inicio"
press Main/Canvas/btn_Play
expect-text Main/Canvas/lbl_Estado "Cargando..."
expect-active Main/Canvas/PanelMenu false
wait-until active Main/Canvas/PanelMenu true timeout 2

expect-text Main/Canvas/lbl_Estado "Listo"
expect-global plays 1
expect-global speed 12.5
expect-global paused false
expect-global event E-D1_002
toggle Main/Canvas/Controles/tgl_B on
toggle Main/Canvas/Controles/tgl_A on
slider Main/Canvas/sld_Volumen 0.25
key down Back
drive throttle 1
tilt 0.1 0 -1
seconds 1
print Main/Canvas/Controles/tgl_A
dump
)",
                                    lines);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.commands, 21);
    // The 21 commands give one line each and the summary is the 22nd. Index 19 is therefore the
    // print command and index 21 the summary.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0]["line"], 2);
    EXPECT_EQ(lines[0]["scene"], "screen_Principal");
    // The bound leaves out the last line, the summary, which is checked separately.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["ok"], true) << lines[i].dump();
    }
    EXPECT_EQ(lines[19]["object"]["is_on"], true);
    EXPECT_EQ(lines[21]["done"], true);
    EXPECT_EQ(lines[21]["ok"], true);

    auto* group = engine.scene().find("Main/Canvas/Controles")->get<ToggleGroup>();
    // The script turned tgl_B on and then tgl_A. Only tgl_A remains, so the group switched the
    // other one off.
    EXPECT_EQ(group->active_toggle_names(), std::vector<std::string>{"tgl_A"});
    EXPECT_FLOAT_EQ(engine.scene().find("Main/Canvas/sld_Volumen")->get<Slider>()->value(), 0.25f);
    // The script name Back stands for the escape key. No command releases it, so it is still down
    // after the simulated second.
    EXPECT_TRUE(engine.input().key(Key::escape));
    EXPECT_FLOAT_EQ(engine.input().drive().throttle, 1.0f);
    EXPECT_FLOAT_EQ(engine.input().tilt().x, 0.1f);
    EXPECT_EQ(plays, 1);
}

TEST_F(DriverFixture, TheFirstFailureStopsTheScriptWithItsLineAndWhatWasSeen) {
    struct Case {
        const char* name;
        std::string failing_line;
        std::string error_part;
        std::string expected;
        std::string seen;
    };
    // An empty expected field means the failure is matched by its message alone. In the timeout
    // case nothing presses the button, so the label stays at "Inicio" for the whole 0.2 seconds.
    // PanelMenu holds only a label, which gives the "no button" message.
    const Case cases[] = {
        {"text", R"(expect-text Main/Canvas/lbl_Estado "Listo")", "differs", "Listo", "Inicio"},
        {"visibility", "expect-active Main/Canvas/PanelMenu true", "visibility", "true", "false"},
        {"global", "expect-global plays 3", "plays", "3", "0"},
        {"float global", "expect-global speed 12.6", "speed", "12.6", "12.5"},
        {"timeout", "wait-until text Main/Canvas/lbl_Estado \"Listo\" timeout 0.2", "within", "Listo",
         "Inicio"},
        {"missing object", "press Main/Canvas/btn_Nada", "btn_Nada", "", ""},
        {"inactive button", "press Main/Canvas/PanelMenu", "no button", "", ""},
        {"unknown scene", "load screen_Nada", "screen_Nada", "", ""},
        {"unknown command", "jump 3", "unknown command", "", ""},
        {"unknown global", "expect-global money 1", "money", "", ""},
        {"bad number", "frames many", "whole number", "", ""},
        {"toggle refused", "toggle Main/Canvas/Controles/tgl_A off", "stayed on", "off", "on"},
        {"screenshot headless", "screenshot /tmp/never.png", "headless", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plays = 0;
        std::vector<nlohmann::json> lines;
        // The toggle case needs tgl_A to be on first, since the group refuses to switch off its
        // active toggle. The extra command takes the place of the comment, so the failing line is
        // the third either way.
        const bool two_before = c.name == std::string("toggle refused");
        const std::string prefix = two_before
                                       ? "load screen_Principal\ntoggle Main/Canvas/Controles/tgl_A on\n"
                                       : "load screen_Principal\n# a comment\n";
        // The closing frames command must not run; if it did, its output line would break the
        // count checked below.
        const ScriptResult result = run(prefix + c.failing_line + "\nframes 1\n", lines);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failed_line, 3);
        ASSERT_EQ(lines.size(), two_before ? 4u : 3u);  // the commands before, the failure, the summary
        const nlohmann::json& failure = lines[lines.size() - 2];
        EXPECT_EQ(failure["ok"], false);
        EXPECT_EQ(failure["line"], 3);
        EXPECT_NE(failure["error"].get<std::string>().find(c.error_part), std::string::npos)
            << failure.dump();
        if (!c.expected.empty()) {
            EXPECT_EQ(failure["expected"], c.expected);
            EXPECT_EQ(failure["seen"], c.seen);
        }
        EXPECT_EQ(lines.back()["failed_line"], 3);
    }
}

TEST_F(DriverFixture, CommandsFromCodeThrowWithTheSameMessages) {
    driver.load("screen_Principal");
    driver.frames(1);
    EXPECT_EQ(driver.text("Main/Canvas/lbl_Estado"), "Inicio");
    driver.press("Main/Canvas/btn_Play");
    // The routine needs 0.5 simulated seconds, so a limit of 1.0 leaves room. Waiting on the
    // counter also guarantees that the label reads "Listo" for the next check.
    driver.wait_until({Condition::Kind::global, "plays", "1"}, 1.0);
    EXPECT_EQ(driver.global_text("plays"), "1");
    // The exception is caught by hand because its expected and seen values are checked, not just
    // its type.
    try {
        driver.expect_text("Main/Canvas/lbl_Estado", "Inicio");
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.expected(), "Inicio");
        EXPECT_EQ(e.seen(), "Listo");
    }
    engine.scene().find("Main/Canvas/btn_Play")->get<Button>()->interactable = false;
    EXPECT_THROW(driver.press("Main/Canvas/btn_Play"), AutomationError);
    const nlohmann::json tree = driver.dump();
    EXPECT_EQ(tree["scene"], "screen_Principal");
    EXPECT_EQ(tree["objects"][0]["name"], "Main");
    // Children come in creation order: Canvas is the first child of Main, and lbl_Estado the first
    // child of Canvas.
    EXPECT_EQ(tree["objects"][0]["children"][0]["children"][0]["text"], "Listo");
}

TEST(ScriptLine, WordsQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Repeated spaces separate words just once, and quotes keep spaces together. Inside quotes a #
    // is ordinary text and a backslash escapes a quote or another backslash; outside them # ends
    // the line.
    const Case cases[] = {
        {"press  Canvas/btn_Play", {"press", "Canvas/btn_Play"}},
        {R"(expect-text a "$ 80,000.00")", {"expect-text", "a", "$ 80,000.00"}},
        {R"(expect-text a "say \"hi\" \\ ok")", {"expect-text", "a", "say \"hi\" \\ ok"}},
        {R"(expect-text a "")", {"expect-text", "a", ""}},
        {"frames 3 # three more", {"frames", "3"}},
        {R"(expect-text a "#1")", {"expect-text", "a", "#1"}},
        {"   # only a comment", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_script_line(c.line), c.words) << c.line;
    }
    // A quote left open is an error, not a word that runs to the end of the line.
    EXPECT_THROW(split_script_line(R"(expect-text a "open)"), AutomationError);
}

}  // namespace
}  // namespace platform
