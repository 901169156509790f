#pragma once
// A scroll bar as the game uses it: a level bar whose handle size shows a share (0..1).
#include "platform/core/component.h"

namespace platform {

class ScrollBar : public Component {
  public:
    float size() const { return size_; }
    void set_size(float size) { size_ = clamp01(size); }
    float value() const { return value_; }
    void set_value(float value) { value_ = clamp01(value); }
    int number_of_steps = 0;

  private:
    static float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    float size_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace platform
