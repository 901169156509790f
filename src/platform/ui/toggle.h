#pragma once
// An on/off switch, alone or in a group where at most one is on.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable {
  public:
    using Listener = std::function<void(bool is_on)>;

    // Drawn as a check box beside its label; off for toggles that look like tabs or chips, which
    // show "on" by their selected colour (the look's pressed colour) instead.
    bool check_box = true;

    ~Toggle() override;

    bool is_on() const { return is_on_; }
    // Sets the state and tells the listeners when it changes. Turning a grouped toggle on turns
    // the others of its group off.
    void set_is_on(bool on);
    // As set_is_on without telling the listeners (a screen restoring saved settings).
    void set_is_on_silently(bool on) { is_on_ = on; }

    void add_listener(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Joins a group (nullptr: leaves it). The group must live in the same scene.
    void set_group(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }

  protected:
    // A click flips the state, except that the one toggle that is on in a group that does not
    // allow all off stays on.
    void on_click(glm::vec2) override;
    void on_detached() override;

  private:
    bool is_on_ = false;
    ComponentRef<ToggleGroup> group_;
    std::vector<Listener> listeners_;
};

class ToggleGroup : public Component {
  public:
    // Whether clicking the toggle that is on may leave the group with none on.
    bool allow_switch_off = false;

    // Members that are on, in the order they joined.
    std::vector<Toggle*> active_toggles() const;
    // The names of their objects (the game reads the chosen option by name).
    std::vector<std::string> active_toggle_names() const;
    bool any_on() const { return !active_toggles().empty(); }
    std::vector<Toggle*> members() const;

    // Turns every member off.
    void set_all_off();

  private:
    friend class Toggle;
    void join(Toggle& toggle);
    void leave(const Toggle& toggle);
    void turned_on(const Toggle& toggle);

    std::vector<ComponentRef<Toggle>> members_;
};

}  // namespace platform
