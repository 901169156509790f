#pragma once
// Fingers on a headless engine's screen, as a touch screen's backend would report them: a finger
// put down begins, then is stationary or moves, and a lifted one ends for one frame and then goes.
// Where they go is given on the reference canvas (as widgets are laid out) and reported in the
// screen's pixels, whatever resolution the game set.
#include <algorithm>

#include <glm/vec2.hpp>

#include "platform/engine.h"
#include "platform/ui/canvas.h"

namespace test_touch {

class Fingers {
  public:
    explicit Fingers(platform::Engine& engine) : engine_(engine) {}

    // Call before each frame: what ended last frame goes, the rest stands still.
    void next_frame() {
        auto& touches = engine_.input().touches();
        std::erase_if(touches,
                      [](const platform::Touch& t) { return t.phase == platform::TouchPhase::ended; });
        for (platform::Touch& t : touches) {
            t.phase = platform::TouchPhase::stationary;
            t.delta = {0.0f, 0.0f};
        }
    }
    void down(int id, glm::vec2 at) {
        engine_.input().set_touch_seen(true);
        engine_.input().touches().push_back({id, on_screen(at), {0.0f, 0.0f}, platform::TouchPhase::began});
    }
    void move(int id, glm::vec2 canvas_point) {
        const glm::vec2 to = on_screen(canvas_point);
        if (platform::Touch* t = find(id)) {
            t->delta += to - t->position;
            t->position = to;
            if (t->phase != platform::TouchPhase::began) {
                t->phase = platform::TouchPhase::moved;
            }
        }
    }
    void up(int id) {
        if (platform::Touch* t = find(id)) {
            t->phase = platform::TouchPhase::ended;
        }
    }
    bool is_down(int id) { return find(id) != nullptr; }
    // One frame with the fingers as they are.
    void frame() {
        engine_.run_frame();
        next_frame();
    }

  private:
    glm::vec2 on_screen(glm::vec2 canvas_point) const {
        const platform::Screen& s = engine_.services().screen();
        return {canvas_point.x * static_cast<float>(s.width()) / platform::reference_canvas_width,
                canvas_point.y * static_cast<float>(s.height()) / platform::reference_canvas_height};
    }
    platform::Touch* find(int id) {
        auto& touches = engine_.input().touches();
        auto it = std::find_if(touches.begin(), touches.end(),
                               [id](const platform::Touch& t) { return t.id == id; });
        return it == touches.end() ? nullptr : &*it;
    }
    platform::Engine& engine_;
};

}  // namespace test_touch
