#pragma once
// What the on-screen driving controls share: which touches are over a control's rectangle (and not
// under something drawn above it), and the look of a control on a desktop where no finger has
// touched the screen yet: smaller and fainter, shrunk into the screen corner it is nearest, out
// of the way of a player at the keyboard.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

#include "platform/core/behaviour.h"

namespace platform {

class Engine;
class Image;
class RectTransform;
struct Touch;

// A touch in reference-canvas units.
struct CanvasTouch {
    int id = 0;
    glm::vec2 point{0.0f};
    bool began = false;  // in this frame
    bool ended = false;  // in this frame (ended or cancelled)
};

// The frame's touches on the canvas, the mouse's touch 0 among them.
std::vector<CanvasTouch> canvas_touches(Engine& engine);

// True when `point` falls on `object` or one of its children and nothing drawn above takes it.
bool touch_reaches(Engine& engine, const SceneObject& object, glm::vec2 point);

class TouchControl : public Behaviour {
  public:
    // Before the first touch on a desktop: this share of the laid-out size, and of the opacity.
    float compact_scale = 0.7f;
    float compact_alpha = 0.5f;
    // Opacity of the control's pictures at rest and while held.
    float idle_alpha = 0.45f;
    float held_alpha = 0.85f;

    // Whether it shows compact now.
    bool compact() const { return compact_; }

    // The frame's touches are read at its first physics step, so that what they press reaches
    // the car in that same step; in frames without one (a paused race) at the frame's update.
    void on_fixed_update() final;
    void on_update() final;

  protected:
    // Reads the frame's touches and updates the control; once a frame.
    virtual void refresh() = 0;
    // Call every frame: sizes the control and sets the opacity of its images (itself and children).
    void apply_look(bool held);

  private:
    std::uint64_t refreshed_frame_ = ~std::uint64_t{0};
    bool sized_ = false;
    glm::vec2 full_size_{0.0f};
    glm::vec2 full_position_{0.0f};
    // Per axis, whether the control keeps its far (right, bottom) edge when it shrinks.
    glm::bvec2 keeps_far_edge_{false, false};
    bool compact_ = false;
    // The pictures of the control's subtree, found again only when the scene's structure changed.
    std::vector<Image*> images_;
    std::uint64_t images_found_at_ = 0;  // the engine's structure_changes() then
};

}  // namespace platform
