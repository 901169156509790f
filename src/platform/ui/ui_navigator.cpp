#include "platform/ui/ui_navigator.h"

#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_walk.h"

namespace platform {

namespace {

// SDL's game-controller button order.
constexpr std::size_t pad_a = 0;
constexpr std::size_t pad_dpad_up = 11;
constexpr std::size_t pad_dpad_down = 12;
constexpr std::size_t pad_dpad_left = 13;
constexpr std::size_t pad_dpad_right = 14;
// A stick counts as pushed past this and as back once under the lower mark.
constexpr float stick_push = 0.6f;
constexpr float stick_rest = 0.3f;

struct Candidate {
    Selectable* selectable;
    UiRect rect;
    const ScrollView* view;  // the innermost scroll view around it, if any
};

const ScrollView* view_around(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) {
        if (const auto* v = p->get<ScrollView>(); v != nullptr && v->enabled()) {
            return v;
        }
    }
    return nullptr;
}

std::vector<Candidate> candidates(const UiWalk& walk) {
    std::vector<Candidate> out;
    for (std::size_t i = 0; i < walk.entries.size(); ++i) {
        const UiEntry& e = walk.entries[i];
        const bool navigable = walk.modal != UiWalk::no_modal ? walk.in_modal(i) : e.canvas->focus_navigation;
        if (!navigable) {
            continue;
        }
        auto* s = e.object->get<Selectable>();
        if (s != nullptr && s->interactable_in_effect()) {
            out.push_back({s, e.rect, view_around(*e.object)});
        }
    }
    return out;
}

const Candidate* find(const std::vector<Candidate>& list, const Selectable* s) {
    for (const Candidate& c : list) {
        if (c.selectable == s) {
            return &c;
        }
    }
    return nullptr;
}

// The first button, else the first widget at all.
Selectable* first_choice(const std::vector<Candidate>& list) {
    for (const Candidate& c : list) {
        if (dynamic_cast<Button*>(c.selectable) != nullptr) {
            return c.selectable;
        }
    }
    return list.empty() ? nullptr : list.front().selectable;
}

// Gap between two spans on one axis; 0 when they overlap.
float gap(float a0, float a1, float b0, float b1) {
    if (b1 < a0) {
        return a0 - b1;
    }
    if (b0 > a1) {
        return b0 - a1;
    }
    return 0.0f;
}

// The nearest widget in a direction: distance along it, with sideways offset costing more, so
// that the widget straight ahead wins over a nearer one off to the side. Within a scroll view the
// next item of the list comes first, even when it is scrolled out of sight and something outside
// the view is nearer.
Selectable* nearest_of(const std::vector<Candidate>& list, const Candidate& from, glm::vec2 dir,
                       bool same_view) {
    const glm::vec2 c = from.rect.centre();
    Selectable* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (const Candidate& other : list) {
        if (other.selectable == from.selectable || (same_view && other.view != from.view)) {
            continue;
        }
        const glm::vec2 d = other.rect.centre() - c;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.0f) {
            continue;
        }
        const float side = dir.x != 0.0f ? gap(from.rect.y, from.rect.y + from.rect.height, other.rect.y,
                                               other.rect.y + other.rect.height)
                                         : gap(from.rect.x, from.rect.x + from.rect.width, other.rect.x,
                                               other.rect.x + other.rect.width);
        const float centre_side = std::abs(dir.x != 0.0f ? d.y : d.x);
        const float score = along + 3.0f * side + 0.25f * centre_side;
        if (score < best_score) {
            best_score = score;
            best = other.selectable;
        }
    }
    return best;
}

Selectable* nearest(const std::vector<Candidate>& list, const Candidate& from, glm::vec2 dir) {
    Selectable* in_view = from.view != nullptr ? nearest_of(list, from, dir, true) : nullptr;
    return in_view != nullptr ? in_view : nearest_of(list, from, dir, false);
}

}  // namespace

Selectable* UiNavigator::focused() const {
    return focused_.get();
}

bool UiNavigator::ring_visible() const {
    return ring_visible_ && focused() != nullptr;
}

UiNavigator::Commands UiNavigator::read_commands(const Input& input) {
    Commands out;
    if (input.key_went_down(Key::up)) {
        out.move = Move::up;
    } else if (input.key_went_down(Key::down)) {
        out.move = Move::down;
    } else if (input.key_went_down(Key::left)) {
        out.move = Move::left;
    } else if (input.key_went_down(Key::right)) {
        out.move = Move::right;
    } else if (input.key_went_down(Key::tab)) {
        out.move = input.key(Key::left_shift) || input.key(Key::right_shift) ? Move::previous : Move::next;
    }
    out.submit = input.key_went_down(Key::enter);

    const auto& pads = input.gamepads();
    pads_before_.resize(pads.size());
    sticks_latched_.resize(pads.size(), 0);
    for (std::size_t i = 0; i < pads.size(); ++i) {
        const Gamepad& pad = pads[i];
        const auto pressed = pad.buttons & ~pads_before_[i];
        pads_before_[i] = pad.buttons;
        const glm::vec2 stick{pad.axes[0], pad.axes[1]};
        // A push counts once; the stick must come back near the middle before it counts again.
        char& latched = sticks_latched_[i];
        Move stick_move = Move::none;
        if (std::abs(stick.x) < stick_rest && std::abs(stick.y) < stick_rest) {
            latched = 0;
        } else if (!latched && pad.connected) {
            if (stick.y < -stick_push) {
                stick_move = Move::up;
            } else if (stick.y > stick_push) {
                stick_move = Move::down;
            } else if (stick.x < -stick_push) {
                stick_move = Move::left;
            } else if (stick.x > stick_push) {
                stick_move = Move::right;
            }
            latched = stick_move != Move::none ? 1 : 0;
        }
        if (!pad.connected || out.move != Move::none) {
            continue;
        }
        if (pressed.test(pad_dpad_up)) {
            out.move = Move::up;
        } else if (pressed.test(pad_dpad_down)) {
            out.move = Move::down;
        } else if (pressed.test(pad_dpad_left)) {
            out.move = Move::left;
        } else if (pressed.test(pad_dpad_right)) {
            out.move = Move::right;
        } else {
            out.move = stick_move;
        }
        out.submit = out.submit || pressed.test(pad_a);
    }
    return out;
}

void UiNavigator::update(Engine& engine) {
    const Input& input = engine.input();
    const Commands commands = read_commands(input);
    bool pointer_used = input.pointer_went_down(0);
    for (const Touch& t : input.touches()) {
        pointer_used = pointer_used || t.phase == TouchPhase::began;
    }
    if (pointer_used) {
        ring_visible_ = false;
    }
    const bool wheel = input.wheel() != glm::vec2{0.0f};
    if (!commands.any() && !ring_visible_ && !pointer_used && !input.pointer_button(0) && !dragged_ &&
        !drag_view_ && input.touches().empty() && !wheel) {
        return;  // nothing to do: no walk of the UI this frame
    }
    const UiWalk walk = walk_ui(engine.scene());
    if (wheel) {
        scroll_by_wheel(engine, walk);
    }
    drag(engine, walk);
    navigate(walk, commands);
}

void UiNavigator::navigate(const UiWalk& walk, const Commands& commands) {
    if (!commands.any() && !ring_visible_) {
        return;
    }
    const std::vector<Candidate> list = candidates(walk);
    const Candidate* current = find(list, focused());
    if (current == nullptr) {
        // Nothing focused yet, or the focused widget went away (a window opened over it): the
        // first press only shows where the focus is.
        set_focus(ring_visible_ || commands.any() ? first_choice(list) : nullptr);
        ring_visible_ = ring_visible_ || commands.any();
        return;
    }
    if (!ring_visible_) {
        ring_visible_ = true;
        return;
    }
    Selectable* target = nullptr;
    switch (commands.move) {
        case Move::up:
            target = nearest(list, *current, {0.0f, -1.0f});
            break;
        case Move::down:
            target = nearest(list, *current, {0.0f, 1.0f});
            break;
        case Move::left:
        case Move::right: {
            const int direction = commands.move == Move::left ? -1 : 1;
            if (!current->selectable->step(direction)) {
                target = nearest(list, *current, {static_cast<float>(direction), 0.0f});
            }
            break;
        }
        case Move::next:
        case Move::previous: {
            const auto at = static_cast<std::size_t>(current - list.data());
            const std::size_t n = list.size();
            target = list[(commands.move == Move::next ? at + 1 : at + n - 1) % n].selectable;
            break;
        }
        case Move::none:
            break;
    }
    if (target != nullptr) {
        set_focus(target);
    }
    if (commands.submit && target == nullptr) {
        // The press may load a scene or destroy the widget: nothing of it is used after this.
        current->selectable->submit();
    }
}

void UiNavigator::set_focus(Selectable* selectable) {
    focused_ = ComponentRef<Selectable>(selectable);
    if (selectable == nullptr) {
        return;
    }
    const auto* rect = selectable->owner().get<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Innermost view first, so that nested lists each bring the widget into their part.
    for (SceneObject* o = selectable->owner().parent(); o != nullptr; o = o->parent()) {
        if (auto* view = o->get<ScrollView>(); view != nullptr && view->enabled()) {
            view->scroll_into_view(rect->canvas_rect());
        }
    }
}

namespace {

// The top-most scroll view under a canvas point that the open modal window (if any) lets through.
ScrollView* view_at(const UiWalk& walk, glm::vec2 point) {
    for (std::size_t i = walk.entries.size(); i-- > 0 && walk.reachable(i);) {
        const UiEntry& e = walk.entries[i];
        auto* view = e.object->get<ScrollView>();
        if (view != nullptr && view->enabled() && e.rect.contains(point) && e.clip.contains(point)) {
            return view;
        }
    }
    return nullptr;
}

glm::vec2 pointer_on_canvas(Engine& engine) {
    const Screen& s = engine.services().screen();
    return screen_to_canvas(engine.input().pointer_position(), s.width(), s.height());
}

}  // namespace

void UiNavigator::scroll_by_wheel(Engine& engine, const UiWalk& walk) {
    if (ScrollView* view = view_at(walk, pointer_on_canvas(engine))) {
        const glm::vec2 notches = engine.input().wheel();
        // A vertical wheel scrolls a list that only goes sideways.
        const float sideways = view->vertical ? -notches.x : -(notches.x + notches.y);
        view->scroll_by(glm::vec2{sideways, -notches.y} * view->wheel_step);
    }
}

void UiNavigator::drag(Engine& engine, const UiWalk& walk) {
    if (released_) {
        dragged_ = false;
        released_ = false;
    }
    const Input& input = engine.input();
    glm::vec2 screen = input.pointer_position();
    bool down = input.pointer_went_down(0);
    bool held = input.pointer_button(0);
    bool up = input.pointer_went_up(0);
    for (const Touch& t : input.touches()) {
        screen = t.position;
        down = t.phase == TouchPhase::began;
        held = t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled;
        up = !held;
        break;  // the first finger scrolls
    }
    const Screen& s = engine.services().screen();
    const glm::vec2 point = screen_to_canvas(screen, s.width(), s.height());
    if (down) {
        drag_view_ = ComponentRef<ScrollView>(view_at(walk, point));
        dragged_ = false;
        drag_start_ = drag_last_ = point;
    }
    if (ScrollView* view = drag_view_.get(); view != nullptr && (held || up)) {
        const glm::vec2 moved = point - drag_start_;
        if (!dragged_ && std::sqrt(moved.x * moved.x + moved.y * moved.y) > drag_threshold) {
            // From here on the content stays under the pointer, from where the press began.
            dragged_ = true;
            drag_last_ = drag_start_;
        }
        if (dragged_) {
            const glm::vec2 delta = point - drag_last_;
            view->scroll_by({view->horizontal ? -delta.x : 0.0f, view->vertical ? -delta.y : 0.0f});
        }
        drag_last_ = point;
    }
    if (up) {
        drag_view_ = {};
        released_ = true;
    }
}

}  // namespace platform
