// The on-screen driving controls on a headless engine: buttons held by several fingers at once,
// the joystick's knob under a dragging finger, and the faint, small look before a first touch.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_button.h"
#include "platform/ui/touch_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/vehicle_components.h"
#include "touch_fingers.h"

namespace platform {
namespace {

// Top-left placements on a 1280 x 720 screen (the headless screen is the reference canvas).
TouchPlacement at(glm::vec2 top_left, glm::vec2 size) {
    TouchPlacement p;
    p.anchor = {0.0f, 0.0f};
    p.pivot = {0.0f, 0.0f};
    p.position = top_left;
    p.size = size;
    return p;
}

class TouchControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas_ = &engine_.create_object("Canvas");
        canvas_->add<Canvas>();
        left_ = &add_touch_button(*canvas_, "Left", at({20, 500}, {150, 150}), "");
        right_ = &add_touch_button(*canvas_, "Right", at({190, 500}, {150, 150}), "");
        throttle_ = &add_touch_button(*canvas_, "Throttle", at({1100, 500}, {150, 150}), "");
        stick_ = &add_joystick(*canvas_, "Stick", at({500, 400}, {200, 200}), "", "");
        volante_ = &engine_.create_object("Volante").add<OnScreenJoystickComponent>();
        left_->on_change = [this](bool on) { changes_.push_back(on ? "left down" : "left up"); };
        engine_.run_frame();  // behaviours act from the frame after they were added
    }

    // Before the engine: the buttons' handlers still write here while the engine tears down.
    std::vector<std::string> changes_;
    Engine engine_{std::make_unique<platform::HeadlessBackend>()};
    test_touch::Fingers fingers_{engine_};
    SceneObject* canvas_ = nullptr;
    TouchButton* left_ = nullptr;
    TouchButton* right_ = nullptr;
    TouchButton* throttle_ = nullptr;
    JoystickWidget* stick_ = nullptr;
    OnScreenJoystickComponent* volante_ = nullptr;
};

TEST_F(TouchControlsTest, SeveralFingersHoldSeveralButtonsAndASlideHandsThePressOver) {
    fingers_.down(1, {90, 570});    // on Left
    fingers_.down(2, {1170, 570});  // on Throttle
    fingers_.frame();
    EXPECT_TRUE(left_->held());
    EXPECT_TRUE(throttle_->held());
    EXPECT_FALSE(right_->held());

    // The steering thumb slides onto Right (through the gap between them) and the throttle stays.
    fingers_.move(1, {180, 570});
    fingers_.frame();
    EXPECT_FALSE(left_->held());
    EXPECT_FALSE(right_->held());
    fingers_.move(1, {260, 570});
    fingers_.frame();
    EXPECT_TRUE(right_->held());
    EXPECT_TRUE(throttle_->held());

    // A second finger on the held button keeps it down until both are lifted.
    fingers_.down(3, {1120, 520});
    fingers_.frame();
    EXPECT_EQ(throttle_->fingers(), 2);
    fingers_.up(2);
    fingers_.frame();
    EXPECT_TRUE(throttle_->held());
    fingers_.up(3);
    fingers_.up(1);
    fingers_.frame();
    EXPECT_FALSE(throttle_->held());
    EXPECT_FALSE(right_->held());
    EXPECT_EQ(changes_, (std::vector<std::string>{"left down", "left up"}));
}

TEST_F(TouchControlsTest, AWindowDrawnOverTheButtonsKeepsTheirTouches) {
    SceneObject& window = canvas_->create_child("Window");
    auto& rect = window.add<RectTransform>();
    rect.set_stretch();
    window.add<Image>().colour = {0, 0, 0, 0.6f};
    engine_.run_frame();
    fingers_.down(1, {90, 570});
    fingers_.frame();
    EXPECT_FALSE(left_->held());
    window.set_active(false);
    fingers_.frame();
    EXPECT_TRUE(left_->held()) << "a finger already down presses once nothing covers the button";
}

TEST(JoystickAxes, OffsetsFromTheCentreToAxes) {
    struct Case {
        glm::vec2 offset;
        float horizontal;
        float vertical;
    };
    // Travel 100, dead zone 0.1: 10 units about the centre read as centred, the rest is rescaled;
    // each axis on its own, so far out to one side is full lock whatever the height.
    const Case cases[] = {
        {{0, 0}, 0.0f, 0.0f},          {{8, 0}, 0.0f, 0.0f},     {{-10, 0}, 0.0f, 0.0f},
        {{55, 0}, 0.5f, 0.0f},         {{-100, 0}, -1.0f, 0.0f}, {{300, 0}, 1.0f, 0.0f},
        {{0, -100}, 0.0f, 1.0f},       {{0, 55}, 0.0f, -0.5f},   {{300, 400}, 1.0f, -1.0f},
        {{-340, 70}, -1.0f, -0.6667f},
    };
    for (const Case& c : cases) {
        const glm::vec2 a = JoystickWidget::axes_for(c.offset, 100.0f, 0.1f);
        EXPECT_NEAR(a.x, c.horizontal, 1e-3f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(a.y, c.vertical, 1e-3f) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(TouchControlsTest, TheKnobFollowsItsFingerAndSpringsBackOnRelease) {
    // The ring's centre is (600, 500), its knob travels 100.
    fingers_.down(4, {600, 500});
    fingers_.frame();
    EXPECT_EQ(stick_->captured_touch(), 4);
    EXPECT_FLOAT_EQ(volante_->stick.horizontal, 0.0f);

    fingers_.move(4, {655, 500});
    fingers_.frame();
    EXPECT_NEAR(volante_->stick.horizontal, 0.5f, 1e-4f);
    const auto* knob = stick_->owner().find("Perilla")->get<RectTransform>();
    EXPECT_FLOAT_EQ(knob->anchored_position.x, 55.0f);

    // Far out of the ring and over a button: still this finger's stick, and the button stays up.
    fingers_.move(4, {260, 570});
    fingers_.frame();
    EXPECT_FLOAT_EQ(volante_->stick.horizontal, -1.0f);
    EXPECT_LE(glm::length(knob->anchored_position), 100.0f + 1e-3f);
    EXPECT_FALSE(right_->held()) << "the joystick's finger is not a press on the arrows";

    // A second finger on the ring does not take it over.
    fingers_.down(5, {690, 500});
    fingers_.frame();
    EXPECT_EQ(stick_->captured_touch(), 4);
    EXPECT_FLOAT_EQ(volante_->stick.horizontal, -1.0f);

    fingers_.up(4);
    fingers_.frame();
    EXPECT_FALSE(stick_->captured_touch().has_value());
    EXPECT_FLOAT_EQ(volante_->stick.horizontal, 0.0f);
    EXPECT_EQ(knob->anchored_position, glm::vec2(0.0f));
}

TEST_F(TouchControlsTest, ADesktopShowsTheControlsSmallAndFaintUntilAFingerTouches) {
    engine_.input().set_touch_seen(false);
    engine_.run_frame();
    const auto* rect = throttle_->owner().get<RectTransform>();
    const auto* image = throttle_->owner().get<Image>();
    EXPECT_TRUE(throttle_->compact());
    EXPECT_FLOAT_EQ(rect->size_delta.x, 150.0f * throttle_->compact_scale);
    // Shrunk into its corner: the bottom right one for the throttle, the bottom left for Left.
    const UiRect small = rect->canvas_rect();
    EXPECT_FLOAT_EQ(small.x + small.width, 1250.0f);
    EXPECT_FLOAT_EQ(small.y + small.height, 650.0f);
    const UiRect left = left_->owner().get<RectTransform>()->canvas_rect();
    EXPECT_FLOAT_EQ(left.x, 20.0f);
    EXPECT_FLOAT_EQ(left.y + left.height, 650.0f);
    EXPECT_FLOAT_EQ(image->colour.a, throttle_->idle_alpha * throttle_->compact_alpha);
    // The mouse (touch 0, which is no finger) presses without changing the look.
    engine_.input().touches().push_back({0, {1200, 600}, {0, 0}, TouchPhase::began});
    engine_.run_frame();
    EXPECT_TRUE(throttle_->held());
    EXPECT_TRUE(throttle_->compact());
    EXPECT_FLOAT_EQ(image->colour.a, throttle_->held_alpha * throttle_->compact_alpha);
    engine_.input().touches().clear();

    engine_.input().set_touch_seen(true);
    engine_.run_frame();
    EXPECT_FALSE(throttle_->compact());
    EXPECT_FLOAT_EQ(rect->size_delta.x, 150.0f);
    EXPECT_EQ(rect->canvas_rect(), (UiRect{1100.0f, 500.0f, 150.0f, 150.0f}));
    EXPECT_FLOAT_EQ(image->colour.a, throttle_->idle_alpha);
    const auto* ring = stick_->owner().get<RectTransform>();
    EXPECT_FLOAT_EQ(ring->size_delta.x, 200.0f);
}

TEST_F(TouchControlsTest, PicturesAddedToAControlLaterTakeItsLook) {
    engine_.input().set_touch_seen(true);
    engine_.run_frame();
    const float idle = throttle_->idle_alpha;
    struct Case {
        const char* what;
        std::function<Image&()> add;
    };
    SceneObject* icon = nullptr;
    const Case cases[] = {
        {"a new child with a picture",
         [&]() -> Image& {
             icon = &engine_.create_object("Icon", &throttle_->owner());
             return icon->add<Image>();
         }},
        {"a second picture on that child", [&]() -> Image& { return icon->add<Image>(); }},
        {"a grandchild's picture",
         [&]() -> Image& { return engine_.create_object("Glow", icon).add<Image>(); }},
    };
    std::vector<Image*> added;
    for (const Case& c : cases) {
        Image& image = c.add();
        image.colour.a = 1.0f;
        engine_.run_frame();
        EXPECT_FLOAT_EQ(image.colour.a, idle) << c.what;
        added.push_back(&image);
    }
    // A picture destroyed goes from the control; the rest follow the next change of look.
    icon->add<Image>();
    engine_.run_frame();
    icon->get_all<Image>().back()->destroy();
    engine_.run_frame();
    engine_.input().set_touch_seen(false);
    engine_.run_frame();
    for (const Image* image : added) {
        EXPECT_FLOAT_EQ(image->colour.a, idle * throttle_->compact_alpha);
    }
}

TEST_F(TouchControlsTest, AButtonDestroyedWhileHeldLetsGo) {
    fingers_.down(1, {90, 570});
    fingers_.frame();
    ASSERT_TRUE(left_->held());
    left_->owner().destroy();
    fingers_.frame();
    EXPECT_EQ(changes_, (std::vector<std::string>{"left down", "left up"}));
}

}  // namespace
}  // namespace platform
