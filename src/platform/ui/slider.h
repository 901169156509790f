#pragma once
// A value picked on a horizontal range.
#include <functional>
#include <vector>

#include "platform/ui/selectable.h"

namespace platform {

class Slider : public Selectable {
  public:
    using Listener = std::function<void(float value)>;

    float min_value = 0.0f;
    float max_value = 1.0f;
    bool whole_numbers = false;
    // How far one left or right press moves the value; 0: a tenth of the range (at least 1 with
    // whole numbers).
    float key_step = 0.0f;

    float value() const { return value_; }
    // Clamped to the range (and rounded when whole_numbers); listeners hear of changes.
    void set_value(float value);
    // 0..1 along the range.
    float normalized_value() const;
    void add_listener(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Enter on a slider does nothing: a click in the middle would throw its value away.
    bool submit() override { return false; }
    // Left and right move the value by key_step.
    bool step(int direction) override;

  protected:
    // Sets the value from where the click fell across the slider's rectangle.
    void on_click(glm::vec2 canvas_point) override;

  private:
    float value_ = 0.0f;
    std::vector<Listener> listeners_;
};

}  // namespace platform
