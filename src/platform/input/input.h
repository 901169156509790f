#pragma once
// Input as plain state. Backends write it in step 1 of the frame (and the automation driver
// between frames); behaviours read it. "Went down/up" flags describe the current frame: a press
// and its release that arrive in the same poll still count as one press.
#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/key.h"
#include "platform/input/key_map.h"

namespace platform {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin top left
    glm::vec2 delta{0.0f};     // movement since the last frame
    TouchPhase phase = TouchPhase::began;
};

struct Gamepad {
    static constexpr int axis_count = 6;     // left x/y, right x/y, left/right trigger
    static constexpr int button_count = 16;  // SDL's game-controller order
    static constexpr int button_a = 0, button_b = 1, button_start = 6;
    bool connected = false;
    std::array<float, axis_count> axes{};  // sticks -1..1, triggers 0..1
    std::bitset<button_count> buttons;     // held; backends write them through Input::set_gamepad_button
    std::bitset<button_count> went_down, went_up;  // this frame
    // The pad's own motion sensor, in the same axes and units as Input::tilt(), when it has one.
    bool has_accelerometer = false;
    glm::vec3 acceleration{0.0f, 0.0f, -1.0f};

  private:
    friend class Input;
    std::bitset<button_count> before_, pressed_, released_;
};

// Driving values set from outside (the automation driver); the vehicle's input component adds
// them to what keyboard, gamepad and touch give.
struct DriveInput {
    float throttle = 0.0f;   // 0..1
    float brake = 0.0f;      // 0..1
    float steer = 0.0f;      // -1..1
    float handbrake = 0.0f;  // 0..1
    float boost = 0.0f;      // 0..1
};

class Input {
  public:
    static constexpr int pointer_button_count = 3;  // left, right, middle

    // Keys. A gamepad's A counts as Enter and its B as Escape (the Back key), for menus.
    void set_key(Key key, bool down);
    bool key(Key key) const { return held_[index(key)] || pad_held_[index(key)]; }
    bool key_went_down(Key key) const { return went_down_[index(key)]; }
    bool key_went_up(Key key) const { return went_up_[index(key)]; }
    // The device Back key pressed in this frame.
    bool back_pressed() const { return key_went_down(back_key); }

    // Actions: the keys the key map binds to them, or the gamepad buttons that act as them.
    const KeyMap& key_map() const { return key_map_; }
    void set_key_map(const KeyMap& map) { key_map_ = map; }
    // The settings file changed keys are saved to (see KeyMapEditor); empty keeps them in memory.
    const std::filesystem::path& key_map_file() const { return key_map_file_; }
    void set_key_map_file(std::filesystem::path file) { key_map_file_ = std::move(file); }
    bool action(Action action) const;
    bool action_went_down(Action action) const;

    // Pointer (the mouse on desktop).
    glm::vec2 pointer_position() const { return pointer_position_; }
    void set_pointer_position(glm::vec2 position) { pointer_position_ = position; }
    void set_pointer_button(int button, bool down);
    bool pointer_button(int button) const;
    bool pointer_went_down(int button) const;
    bool pointer_went_up(int button) const;
    // Mouse-wheel notches of this frame (y > 0: away from the player, scrolls up); backends add
    // what they see between polls.
    glm::vec2 wheel() const { return wheel_; }
    void add_wheel(glm::vec2 notches) { wheel_pending_ += notches; }

    // Touches of this frame.
    std::vector<Touch>& touches() { return touches_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }

    // Acceleration of the device in g, device axes; lying flat face up it is (0, 0, -1).
    glm::vec3 tilt() const { return tilt_; }
    void set_tilt(glm::vec3 tilt) { tilt_ = tilt; }

    // Touches come from fingers (or a stand-in for them, as in tests), not from the mouse. Until
    // one has been seen a desktop shows its on-screen controls small and faint.
    bool touch_seen() const { return touch_seen_; }
    void set_touch_seen(bool seen) { touch_seen_ = seen; }

    std::vector<Gamepad>& gamepads() { return gamepads_; }
    const std::vector<Gamepad>& gamepads() const { return gamepads_; }
    // The first connected gamepad, or null.
    const Gamepad* first_gamepad() const;
    void set_gamepad_button(std::size_t slot, int button, bool down);
    // Backend side: a connected gamepad went away; gamepad_lost() tells it for one frame.
    void note_gamepad_lost() { gamepad_lost_pending_ = true; }
    bool gamepad_lost() const { return gamepad_lost_; }

    DriveInput& drive() { return drive_; }
    const DriveInput& drive() const { return drive_; }

    // Engine side, after the backend polled: works out what went down and up since the last frame.
    void end_poll();

  private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t key_count = static_cast<std::size_t>(Key::count);

    // pressed_/released_ remember edges since the last poll, so a tap inside one poll is seen.
    std::bitset<key_count> held_, pad_held_, held_before_, went_down_, went_up_, pressed_, released_;
    std::bitset<pointer_button_count> buttons_, buttons_before_, buttons_down_, buttons_up_;
    std::bitset<pointer_button_count> buttons_pressed_, buttons_released_;
    KeyMap key_map_ = KeyMap::defaults();
    std::filesystem::path key_map_file_;
    bool touch_seen_ = false;
    bool gamepad_lost_pending_ = false;
    bool gamepad_lost_ = false;
    glm::vec2 pointer_position_{0.0f};
    glm::vec2 wheel_{0.0f}, wheel_pending_{0.0f};
    std::vector<Touch> touches_;
    glm::vec3 tilt_{0.0f, 0.0f, -1.0f};
    std::vector<Gamepad> gamepads_;
    DriveInput drive_;
};

}  // namespace platform
