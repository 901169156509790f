#pragma once
// A button bound to operations.
#include <functional>
#include <vector>

#include "platform/ui/selectable.h"

namespace platform {

class Button : public Selectable {
  public:
    using Action = std::function<void()>;

    Button() = default;
    explicit Button(Action action) { add_action(std::move(action)); }

    void add_action(Action action) { actions_.push_back(std::move(action)); }
    void clear_actions() { actions_.clear(); }
    std::size_t action_count() const { return actions_.size(); }

    // What a click does: runs the actions in the order they were added. False when the button
    // does not take presses now (see Selectable::interactable_in_effect).
    bool press();

  protected:
    void on_click(glm::vec2) override;

  private:
    std::vector<Action> actions_;
};

}  // namespace platform
