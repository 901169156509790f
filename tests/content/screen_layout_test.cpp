// The screen-layout builder: objects, anchors, bindings and buttons from a file, and the faults a
// file can have, each named with the file and the object's path.
#include <gtest/gtest.h>

#include <string>

#include "content/layout/screen_layout.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace {

// The controller that the test layouts name: it takes the bound objects in its fields and records
// the operations its buttons call.
class TestController : public platform::Behaviour {
  public:
    // The strings are the names a layout uses under bind and op. The member's type sets the
    // demand: a ComponentRef field wants that component on the object, a handle takes the object
    // itself, a list collects several, and an operation's parameter decides whether arg is
    // allowed.
    static void bindings(platform::Bindings<TestController>& b) {
        b.field("title_label", &TestController::title_label)
            .field("panel", &TestController::panel)
            .field("items", &TestController::items)
            .operation("play", &TestController::play)
            .operation("choose", &TestController::choose);
    }
    platform::ComponentRef<platform::TextLabel> title_label;
    platform::ObjectHandle panel;
    std::vector<platform::ObjectHandle> items;
    int plays = 0;
    std::vector<std::string> chosen;

    void play() { ++plays; }
    void choose(const std::string& what) { chosen.push_back(what); }
};

// A helper behaviour with a field of its own, attached by a layout.
class Counter : public platform::Behaviour {
  public:
    static void bindings(platform::Bindings<Counter>& b) { b.field("text", &Counter::text); }
    platform::ComponentRef<platform::TextLabel> text;
};

// Types, services and the play picture are set up in the constructor, before a test builds
// anything, because a name the layout mentions must already be registered to be accepted.
// services_ points at types_, so both live here as members.
class ScreenLayoutTest : public ::testing::Test {
  protected:
    ScreenLayoutTest() : engine_(std::make_unique<platform::HeadlessBackend>()) {
        types_.add<TestController>("TestController");
        types_.add<Counter>("Counter");
        services_.types = &types_;
        // Returning false marks the style as unknown, which the builder reports as a fault. A
        // known style returns true even on an object without an Image.
        services_.apply_style = [](platform::SceneObject& o, std::string_view style) {
            if (style != "panel") {
                return false;
            }
            // The style gives a colour; explicit values in the file win over it.
            if (auto* image = o.get<platform::Image>()) {
                image->colour = {0.1f, 0.2f, 0.3f, 1.0f};
            }
            return true;
        };
        engine_.resources().add_picture("ui/icons/play", platform::Picture{});
    }

    // Builds a layout text as the scene "screen_Test".
    void build(const std::string& json) {
        layout_ = std::make_unique<content::ScreenLayout>(content::ScreenLayout::parse(json, "screen_Test.json"));
        // The lambda reads layout_ through this when the scene loads, not when it is registered,
        // so layout_ has to be a member and be set first.
        engine_.scenes().register_scene("screen_Test", [this](platform::Scene& s) { layout_->build(s, services_); });
        engine_.load_scene_now("screen_Test");
    }
    // Usable only after a successful build. The object named Controller is not in the layout text;
    // it comes from the type given under the controller key.
    TestController& controller() {
        return *engine_.scene().find("Controller")->get<TestController>();
    }
    // Covers parsing and building alike, since build does both and loads the scene at once. An
    // accepted layout gives a text that matches none of the expected fragments, so the case fails
    // with a readable message; other exception types pass through.
    std::string fault_of(const std::string& json) {
        try {
            build(json);
        } catch (const content::LayoutError& e) {
            return e.what();
        }
        return "no fault";
    }

    platform::Engine engine_{std::make_unique<platform::HeadlessBackend>()};
    platform::BehaviourTypes types_;
    content::LayoutServices services_;
    std::unique_ptr<content::ScreenLayout> layout_;
};

// One screen that two tests share. Margins run left, top, right, bottom; a colour may carry alpha
// as a fourth byte; items is bound twice to fill a list. The Card template is instantiated later
// by path, and its button gives no arg because the argument is set on the instance.
constexpr const char* kScreen = R"({
  "scene": "screen_Test",
  "controller": "TestController",
  "objects": [
    {"name": "Canvas", "canvas": {}, "children": [
      {"name": "lblTitle", "rect": {"anchor": "top-right", "pos": [-24, 24], "size": [200, 40]},
       "text": {"text": "Hello", "align": "middle-right", "size": 32}, "bind": "title_label"},
      {"name": "Panel", "rect": {"anchor": "stretch", "margin": [10, 20, 30, 40]}, "style": "panel",
       "image": {"colour": "#FF000080"}, "bind": "panel", "active": false,
       "behaviours": [{"type": "Counter", "bind": {"text": "txt_Count"}}],
       "children": [
         {"name": "txt_Count", "rect": {"anchor": "centre", "size": [100, 30]}, "text": {"text": "0"}}
       ]},
      {"name": "btn_Play", "rect": {"anchor": "bottom", "pos": [0, -32], "size": [240, 64]},
       "button": {"op": "play", "label": "Play", "icon": "ui/icons/play"}},
      {"name": "btn_A", "rect": {"anchor": "left", "size": [10, 10]}, "bind": "items",
       "button": {"op": "choose", "arg": "A"}},
      {"name": "btn_B", "rect": {"anchor": "left", "pos": [0, 20], "size": [10, 10]}, "bind": "items",
       "button": {"op": "choose", "arg": "B"}}
    ]}
  ],
  "templates": {
    "Card": {"name": "Card", "rect": {"anchor": "top-left", "size": [100, 50]},
             "button": {"op": "choose"}, "children": [{"name": "txt", "text": {"text": "card"}}]}
  }
})";

TEST_F(ScreenLayoutTest, BuildsObjectsPlacesThemAndBindsTheController) {
    build(kScreen);
    TestController& c = controller();
    ASSERT_TRUE(c.title_label);
    EXPECT_EQ(c.title_label->text(), "Hello");
    EXPECT_EQ(c.title_label->alignment, platform::TextAnchor::middle_right);

    // Anchored at the top right corner: 24 in from the right edge and down from the top.
    const platform::UiRect title = c.title_label->owner().get<platform::RectTransform>()->canvas_rect();
    // 1280 - 24 - 200 = 1056: the rect's own right edge is held 24 in from the canvas's, so its
    // width is subtracted too.
    EXPECT_FLOAT_EQ(title.x, 1280.0f - 24.0f - 200.0f);
    EXPECT_FLOAT_EQ(title.y, 24.0f);
    // Stretched less its margins.
    platform::SceneObject* panel = engine_.resolve(c.panel);
    ASSERT_NE(panel, nullptr);
    const platform::UiRect p = panel->get<platform::RectTransform>()->canvas_rect();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    // Left and right margins together take 10 + 30 from the width, top and bottom 20 + 40 from the
    // height, which leaves 1240 by 660.
    EXPECT_FLOAT_EQ(p.width, 1280.0f - 40.0f);
    EXPECT_FLOAT_EQ(p.height, 720.0f - 60.0f);
    EXPECT_FALSE(panel->active_self());
    // The file's colour wins over the style's.
    EXPECT_FLOAT_EQ(panel->get<platform::Image>()->colour.r, 1.0f);
    // The last byte, hex 80, is 128 of 255, or about 0.502.
    EXPECT_NEAR(panel->get<platform::Image>()->colour.a, 128.0f / 255.0f, 1e-6);
    // A behaviour of the file has its own field bound by a relative path.
    ASSERT_NE(panel->get<Counter>(), nullptr);
    EXPECT_EQ(panel->get<Counter>()->text->text(), "0");
    // A list field takes its objects in the file's order.
    ASSERT_EQ(c.items.size(), 2u);
    EXPECT_EQ(engine_.resolve(c.items[1])->name(), "btn_B");
}

TEST_F(ScreenLayoutTest, ButtonsCallTheirOperationWithTheirArgument) {
    build(kScreen);
    platform::SceneObject* play = engine_.scene().find("Canvas/btn_Play");
    ASSERT_NE(play, nullptr);
    // The label and the icon become child objects named Text and Icon, not components of the
    // button's own object.
    EXPECT_EQ(play->find("Text")->get<platform::TextLabel>()->text(), "Play");
    EXPECT_EQ(play->find("Icon")->get<platform::Image>()->picture, "ui/icons/play");
    EXPECT_TRUE(play->get<platform::Button>()->press());
    EXPECT_TRUE(engine_.scene().find("Canvas/btn_B")->get<platform::Button>()->press());
    EXPECT_EQ(controller().plays, 1);
    // The whole list is compared, so a call from btn_A, which shares the operation, would show.
    EXPECT_EQ(controller().chosen, std::vector<std::string>{"B"});

    // A card made from a template at run time calls the same controller, with the argument the
    // controller gave it.
    auto& card = engine_.instantiate("screens/screen_Test/Card", {}, {}, engine_.scene().find("Canvas"));
    // Set after instantiation and before the press, as the press passes on the argument held at
    // that moment.
    card.get<platform::BoundOperation>()->argument = "E-D1_002";
    EXPECT_EQ(card.find("txt")->get<platform::TextLabel>()->text(), "card");
    EXPECT_TRUE(card.get<platform::Button>()->press());
    EXPECT_EQ(controller().chosen.back(), "E-D1_002");
}

TEST_F(ScreenLayoutTest, FaultsNameTheFileThePathAndWhatIsWrong) {
    // The fault member is a fragment the message must contain, so a case can pin the path, the
    // wording or both.
    struct Case {
        const char* name;
        std::string json;
        std::string fault;
    };
    const auto screen = [](const std::string& objects) {
        return R"({"scene": "screen_Test", "controller": "TestController", "objects": [)" + objects + "]}";
    };
    // Several cases are near misses of names that do exist, such as plya for play. The
    // held-control case depends on the fixture setting up no held controls in services_.
    const Case cases[] = {
        {"not JSON", "{", "screen_Test.json: is not JSON"},
        {"unknown top key", R"({"scene": "screen_Test", "objectz": []})", "no key \"objectz\""},
        {"unknown controller", R"({"scene": "screen_Test", "controller": "Nobody", "objects": []})",
         "no behaviour type is called \"Nobody\""},
        {"unknown object key", screen(R"({"name": "A", "colour": "#fff"})"), "A: an object has no key \"colour\""},
        {"misspelt operation",
         screen(R"({"name": "Canvas", "children": [{"name": "btn", "button": {"op": "plya"}}]})"),
         "screen_Test.json: Canvas/btn: no operation \"plya\" in TestController"},
        {"button without operation", screen(R"({"name": "btn", "button": {"label": "Go"}})"),
         "btn: a button must name the operation"},
        {"argument to an operation without one",
         screen(R"({"name": "btn", "button": {"op": "play", "arg": "x"}})"), "takes no argument"},
        {"misspelt field", screen(R"({"name": "lbl", "text": {"text": "x"}, "bind": "title_lable"})"),
         "lbl: no field \"title_lable\" in TestController"},
        {"field on an object without its component", screen(R"({"name": "lbl", "bind": "title_label"})"),
         "lbl: field title_label wants a TextLabel on \"lbl\""},
        {"missing picture", screen(R"({"name": "img", "image": {"picture": "ui/nope"}})"),
         "img: no picture is registered as \"ui/nope\""},
        {"unknown style", screen(R"({"name": "img", "image": {}, "style": "panle"})"),
         "img: no style is called \"panle\""},
        {"bad anchor", screen(R"({"name": "r", "rect": {"anchor": "middle"}})"), "anchor \"middle\""},
        {"bad colour", screen(R"({"name": "i", "image": {"colour": "red"}})"), "a colour is"},
        {"behaviour field to a missing object",
         screen(R"({"name": "o", "behaviours": [{"type": "Counter", "bind": {"text": "nope"}}]})"),
         "o: field text names \"nope\", which is not there"},
        {"unknown behaviour", screen(R"({"name": "o", "behaviours": [{"type": "Nobody"}]})"),
         "no behaviour type is called \"Nobody\""},
        {"held control on a screen without them", screen(R"({"name": "o", "hold": "throttle"})"),
         "no held controls"},
        {"object without a name", screen(R"({"text": {"text": "x"}})"), "an object without a name"},
    };
    // The cases share one engine and one scene name; EXPECT lets the rest run after a failure, and
    // the trace says which case it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = fault_of(c.json);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

}  // namespace
