// SDL's events into the engine's input, without a window: taps inside one poll, the tilt
// stand-in's smooth lean from keys, mouse and stick, accelerometer axes, and game controllers'
// buttons as the menu keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/backend/sdl/sdl_input.h"
#include "platform/input/input.h"

namespace platform::sdl {
namespace {

SDL_Event key_event(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse_button(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouse_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// One poll as the SDL backend runs it: the frame's events, then the engine's edges.
void poll(SdlInput& sdl, Input& in, std::initializer_list<SDL_Event> events, float dt = 1.0f / 30.0f) {
    sdl.begin_frame(in);
    for (const SDL_Event& e : events) {
        sdl.handle(e, in, 1280, 720);
    }
    sdl.end_frame(in, dt);
    in.end_poll();
}

TEST(SdlInputPolls, AKeyOrAFingerDownAndUpInOnePollIsOnePress) {
    SdlInput sdl;
    Input in;
    poll(sdl, in, {key_event(SDL_SCANCODE_R, true), key_event(SDL_SCANCODE_R, false)});
    EXPECT_TRUE(in.key_went_down(Key::r));
    EXPECT_FALSE(in.key(Key::r));

    // A finger's tap: seen as begun in this frame, ended in the next, gone after.
    poll(sdl, in, {finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), finger(SDL_FINGERUP, 5, 0.5f, 0.5f)});
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(640.0f, 360.0f));
    EXPECT_TRUE(in.touch_seen());
    poll(sdl, in, {});
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
    poll(sdl, in, {});
    EXPECT_EQ(in.touch_count(), 0);

    // The mouse is touch 0 and no finger: it does not count as a touch screen.
    Input desk;
    poll(sdl, desk,
         {mouse_button(true, SDL_BUTTON_LEFT, 10, 20), mouse_button(false, SDL_BUTTON_LEFT, 10, 20)});
    EXPECT_TRUE(desk.pointer_went_down(0));
    EXPECT_TRUE(desk.pointer_went_up(0));
    ASSERT_EQ(desk.touch_count(), 1);
    EXPECT_EQ(desk.touches()[0].phase, TouchPhase::began);
    EXPECT_FALSE(desk.touch_seen());
}

TEST(SdlInputTilt, TheStandInLeansSmoothlyAndFullyFromKeysMouseOrStick) {
    SdlInput sdl;
    Input in;
    // Right held: the lean rises without a jump in its pace, to the full lean and no further.
    poll(sdl, in, {key_event(SDL_SCANCODE_RIGHT, true)});
    std::vector<float> x{in.tilt().x};
    for (int i = 0; i < 30; ++i) {
        poll(sdl, in, {});
        x.push_back(in.tilt().x);
    }
    EXPECT_GT(x.front(), 0.0f);
    EXPECT_LT(x.front(), 0.2f) << "a first frame moves only a little";
    float biggest_step = 0.0f;
    for (std::size_t i = 1; i < x.size(); ++i) {
        EXPECT_GE(x[i], x[i - 1]) << "no overshoot back and forth at frame " << i;
        biggest_step = std::max(biggest_step, x[i] - x[i - 1]);
    }
    EXPECT_LT(biggest_step, 0.2f);
    EXPECT_FLOAT_EQ(x.back(), 0.6f);
    EXPECT_NEAR(glm::length(in.tilt()), 1.0f, 1e-5f);
    poll(sdl, in, {key_event(SDL_SCANCODE_RIGHT, false)});
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});
    EXPECT_EQ(in.tilt().x, 0.0f);

    // A remapped key leans the same way.
    KeyMap map = KeyMap::defaults();
    map.set(Action::steer_left, 0, Key::j);
    in.set_key_map(map);
    poll(sdl, in, {key_event(SDL_SCANCODE_J, true)});
    EXPECT_LT(in.tilt().x, 0.0f);
    poll(sdl, in, {key_event(SDL_SCANCODE_J, false)});
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});

    // A right-button drag of a quarter of the window's width leans fully; half of that half way.
    poll(sdl, in, {mouse_button(true, SDL_BUTTON_RIGHT, 600, 300), mouse_motion(760, 310)});
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});
    EXPECT_NEAR(in.tilt().x, 0.6f * 160.0f / 320.0f, 1e-4f);
    poll(sdl, in, {mouse_button(false, SDL_BUTTON_RIGHT, 760, 310)});
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});
    EXPECT_EQ(in.tilt().x, 0.0f);

    // A gamepad's stick (beyond its dead zone) when the pad has no motion sensor of its own.
    Gamepad& pad = in.gamepads().emplace_back();
    pad.connected = true;
    pad.axes[0] = -1.0f;
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});
    EXPECT_FLOAT_EQ(in.tilt().x, -0.6f);
    in.gamepads()[0].axes[0] = 0.1f;
    for (int i = 0; i < 30; ++i) poll(sdl, in, {});
    EXPECT_EQ(in.tilt().x, 0.0f);

    // A pad with a motion sensor gives the tilt itself.
    in.gamepads()[0].has_accelerometer = true;
    in.gamepads()[0].acceleration = {0.25f, 0.0f, -0.97f};
    poll(sdl, in, {});
    EXPECT_FLOAT_EQ(in.tilt().x, 0.25f);
    EXPECT_FLOAT_EQ(in.tilt().z, -0.97f);
}

TEST(SdlInputTilt, TheSpringNeverJumpsAndSettlesOnItsTarget) {
    LeanSpring s;
    s.step(1.0f, 0.01f, 25.0f);
    EXPECT_LT(s.position, 0.05f) << "from rest it starts slowly, not with a step";
    float last_velocity = s.velocity;
    for (int i = 0; i < 100; ++i) {
        s.step(1.0f, 0.01f, 25.0f);
        EXPECT_LE(s.position, 1.0f) << "critically damped: no overshoot";
        // Its acceleration is at most the stiffness squared times the distance still to go.
        EXPECT_LT(std::fabs(s.velocity - last_velocity), 25.0f * 25.0f * 0.01f)
            << "the pace changes gradually";
        last_velocity = s.velocity;
    }
    EXPECT_EQ(s.position, 1.0f);
    EXPECT_EQ(s.velocity, 0.0f);
    // One long step lands where many short ones do.
    LeanSpring a, b;
    a.step(0.5f, 0.2f, 25.0f);
    for (int i = 0; i < 20; ++i) b.step(0.5f, 0.01f, 25.0f);
    EXPECT_NEAR(a.position, b.position, 1e-4f);
    LeanSpring still;
    still.step(0.3f, 0.0f, 25.0f);
    EXPECT_EQ(still.position, 0.0f);
}

TEST(SdlInputTilt, AccelerometerReadingsTurnIntoTheScreensTilt) {
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        const char* what;
        float data[3];
        SDL_DisplayOrientation orientation;
        glm::vec3 tilt;
    };
    const Case cases[] = {
        {"flat, face up", {0, 0, g}, SDL_ORIENTATION_PORTRAIT, {0, 0, -1}},
        {"portrait upright", {0, g, 0}, SDL_ORIENTATION_PORTRAIT, {0, -1, 0}},
        {"portrait, right edge down", {-g, 0, 0}, SDL_ORIENTATION_PORTRAIT, {1, 0, 0}},
        // Landscape with the phone's right edge up (its top to the left): tilting the screen's
        // right side down lowers the phone's top edge.
        {"landscape, screen's right side down", {0, g, 0}, SDL_ORIENTATION_LANDSCAPE, {1, 0, 0}},
        {"landscape upright", {g, 0, 0}, SDL_ORIENTATION_LANDSCAPE, {0, -1, 0}},
        {"flipped landscape, screen's right side down",
         {0, -g, 0},
         SDL_ORIENTATION_LANDSCAPE_FLIPPED,
         {1, 0, 0}},
        {"portrait upside down, screen's right side down",
         {g, 0, 0},
         SDL_ORIENTATION_PORTRAIT_FLIPPED,
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 t = device_acceleration_to_tilt(c.data, c.orientation);
        EXPECT_NEAR(t.x, c.tilt.x, 1e-5f) << c.what;
        EXPECT_NEAR(t.y, c.tilt.y, 1e-5f) << c.what;
        EXPECT_NEAR(t.z, c.tilt.z, 1e-5f) << c.what;
    }
    // A controller held level reads as a phone lying flat; rolled right, it steers right.
    const float level[3] = {0, g, 0};
    const float rolled_right[3] = {-g * 0.5f, g * 0.866f, 0};
    EXPECT_NEAR(gamepad_acceleration_to_tilt(level).z, -1.0f, 1e-5f);
    EXPECT_NEAR(gamepad_acceleration_to_tilt(rolled_right).x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace platform::sdl
