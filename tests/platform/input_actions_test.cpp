// The engine's input state between polls: taps inside one poll, the key map's actions, gamepads'
// buttons as actions and as the menu keys, and a gamepad that goes away.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/input/key_map.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

TEST(InputPolls, APressAndReleaseInOnePollCountOnce) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    Input& in = e.input();
    // Keys, mouse buttons and gamepad buttons: down and up again before the engine polls.
    in.gamepads().emplace_back().connected = true;
    in.set_key(Key::c, true);
    in.set_key(Key::c, false);
    in.set_pointer_button(0, true);
    in.set_pointer_button(0, false);
    in.set_gamepad_button(0, 3, true);
    in.set_gamepad_button(0, 3, false);
    e.run_frame();
    EXPECT_TRUE(in.key_went_down(Key::c));
    EXPECT_TRUE(in.key_went_up(Key::c));
    EXPECT_FALSE(in.key(Key::c));
    EXPECT_TRUE(in.pointer_went_down(0));
    EXPECT_TRUE(in.pointer_went_up(0));
    EXPECT_TRUE(in.gamepads()[0].went_down.test(3));
    EXPECT_TRUE(in.action_went_down(Action::camera)) << "Y is the camera button";
    // One press only: the next frame has nothing.
    e.run_frame();
    EXPECT_FALSE(in.key_went_down(Key::c));
    EXPECT_FALSE(in.key_went_up(Key::c));
    EXPECT_FALSE(in.pointer_went_down(0));
    EXPECT_FALSE(in.action_went_down(Action::camera));
    // A key held across the poll goes down once and stays held.
    in.set_key(Key::r, true);
    e.run_frame();
    e.run_frame();
    EXPECT_TRUE(in.key(Key::r));
    EXPECT_FALSE(in.key_went_down(Key::r));
}

TEST(InputPolls, AClickWhoseReleaseCameInTheSamePollPressesTheButtonOnce) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    SceneObject& canvas = e.create_object("Canvas");
    canvas.add<Canvas>();
    SceneObject& o = canvas.create_child("btn");
    o.add<RectTransform>().set_fixed({0.0f, 0.0f}, {100.0f, 100.0f}, {200.0f, 80.0f});
    int presses = 0;
    o.add<Button>([&presses] { ++presses; });
    e.run_frame();
    e.input().set_pointer_position({120.0f, 110.0f});
    e.input().set_pointer_button(0, true);
    e.input().set_pointer_button(0, false);
    e.run_frame();
    EXPECT_EQ(presses, 1);
    e.run_frame();
    EXPECT_EQ(presses, 1);
}

TEST(InputPolls, GamepadAAndBAreEnterAndBackForMenus) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    Input& in = e.input();
    in.gamepads().emplace_back().connected = true;
    in.set_gamepad_button(0, Gamepad::button_b, true);
    e.run_frame();
    EXPECT_TRUE(in.back_pressed());
    EXPECT_TRUE(in.key(Key::escape));
    in.set_gamepad_button(0, Gamepad::button_b, false);
    in.set_gamepad_button(0, Gamepad::button_a, true);
    e.run_frame();
    EXPECT_TRUE(in.key_went_up(Key::escape));
    EXPECT_TRUE(in.key_went_down(Key::enter));
    EXPECT_FALSE(in.back_pressed());
    // A disconnected pad's buttons are nobody's keys.
    in.gamepads()[0].connected = false;
    e.run_frame();
    EXPECT_FALSE(in.key(Key::enter));
}

TEST(InputPolls, ALostGamepadIsToldForOneFrame) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    e.input().note_gamepad_lost();
    EXPECT_FALSE(e.input().gamepad_lost()) << "told from the next poll on";
    e.run_frame();
    EXPECT_TRUE(e.input().gamepad_lost());
    e.run_frame();
    EXPECT_FALSE(e.input().gamepad_lost());
}

TEST(KeyMapActions, ActionsFollowTheKeysTheMapBinds) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    Input& in = e.input();
    struct Case {
        Action action;
        Key key;
    };
    // The defaults: arrows and WASD, space, shift, C, R, P.
    const Case defaults[] = {{Action::throttle, Key::up},       {Action::throttle, Key::w},
                             {Action::brake, Key::s},           {Action::steer_left, Key::a},
                             {Action::steer_right, Key::right}, {Action::handbrake, Key::space},
                             {Action::boost, Key::right_shift}, {Action::camera, Key::c},
                             {Action::reset, Key::r},           {Action::pause, Key::p}};
    for (const Case& c : defaults) {
        in.set_key(c.key, true);
        e.run_frame();
        EXPECT_TRUE(in.action(c.action)) << key_name(c.key);
        EXPECT_TRUE(in.action_went_down(c.action)) << key_name(c.key);
        in.set_key(c.key, false);
        e.run_frame();
        EXPECT_FALSE(in.action(c.action)) << key_name(c.key);
    }
    // Rebound: throttle on I; Up no longer drives.
    KeyMap map = KeyMap::defaults();
    ASSERT_TRUE(map.set(Action::throttle, 0, Key::i));
    in.set_key_map(map);
    in.set_key(Key::up, true);
    e.run_frame();
    EXPECT_FALSE(in.action(Action::throttle));
    in.set_key(Key::i, true);
    e.run_frame();
    EXPECT_TRUE(in.action(Action::throttle));
}

TEST(KeyMapActions, BindingATakenKeySwapsAndEscapeStaysTheBackKey) {
    KeyMap map = KeyMap::defaults();
    // C is the camera's; giving it to the reset hands R to the camera.
    ASSERT_TRUE(map.set(Action::reset, 0, Key::c));
    EXPECT_EQ(map.key(Action::reset), Key::c);
    EXPECT_EQ(map.key(Action::camera), Key::r);
    EXPECT_EQ(map.action_of(Key::c), Action::reset);
    // Within one action: W (slot 1) into slot 0 swaps the two.
    ASSERT_TRUE(map.set(Action::throttle, 0, Key::w));
    EXPECT_EQ(map.key(Action::throttle, 0), Key::w);
    EXPECT_EQ(map.key(Action::throttle, 1), Key::up);
    // Clearing a slot leaves the key free.
    ASSERT_TRUE(map.set(Action::boost, 1, std::nullopt));
    EXPECT_EQ(map.action_of(Key::right_shift), std::nullopt);

    const KeyMap before = map;
    EXPECT_FALSE(map.set(Action::pause, 0, Key::escape));
    EXPECT_FALSE(map.set(Action::pause, 2, Key::q));
    EXPECT_FALSE(map.set(Action::pause, -1, Key::q));
    EXPECT_EQ(map, before);
    for (Action a : all_actions()) {
        EXPECT_EQ(action_from_name(action_name(a)), a) << action_name(a);
        EXPECT_FALSE(action_label(a).empty());
    }
    EXPECT_EQ(action_from_name("fly"), std::nullopt);
}

}  // namespace
}  // namespace platform
