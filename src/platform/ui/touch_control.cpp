/*
 * Turns the engine's touches into reference-canvas units, decides whether a canvas point lands on
 * a control, and gives controls their shared timing and look. Both update hooks lead to one
 * refresh per frame, whichever runs first. The look is worked out from a size and position
 * remembered on the first call that finds a rectangle, then written back to it along with the
 * opacity of the images.
 */
#include "platform/ui/touch_control.h"

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform {

std::vector<CanvasTouch> canvas_touches(Engine& engine) {
    const Screen& screen = engine.services().screen();
    std::vector<CanvasTouch> out;
    for (const Touch& t : engine.input().touches()) {
        CanvasTouch c;
        c.id = t.id;
        c.point = screen_to_canvas(t.position, screen.width(), screen.height());
        c.began = t.phase == TouchPhase::began;
        c.ended = t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
        out.push_back(c);
    }
    return out;
}

bool touch_reaches(Engine& engine, const SceneObject& object, glm::vec2 point) {
    const HitResult hit = hit_test(engine.scene(), point);
    for (const SceneObject* o = hit.target; o != nullptr; o = o->parent()) {
        if (o == &object) {
            return true;
        }
    }
    return false;
}

void TouchControl::on_fixed_update() {
    // The stored frame number starts at the largest value, so frame 0 refreshes too; later physics
    // steps in a frame find it equal and skip.
    if (refreshed_frame_ != engine().clock().frame_count()) {
        refreshed_frame_ = engine().clock().frame_count();
        refresh();
    }
}

void TouchControl::on_update() {
    on_fixed_update();
}

void TouchControl::apply_look(bool held) {
    auto* rect = owner().get<RectTransform>();
    // Remembered once, because the lines below overwrite the rectangle: scaling its current size
    // would shrink it again on every call.
    if (rect != nullptr && !sized_) {
        full_size_ = rect->size_delta;
        full_position_ = rect->anchored_position;
        const glm::vec2 centre = rect->canvas_rect().centre();
        keeps_far_edge_ = {centre.x > reference_canvas_width * 0.5f,
                           centre.y > reference_canvas_height * 0.5f};
        sized_ = true;
    }
    compact_ = !engine().input().touch_seen();
    if (rect != nullptr) {
        const glm::vec2 size = full_size_ * (compact_ ? compact_scale : 1.0f);
        const glm::vec2 shrink = size - full_size_;
        // The pivot moves so that the edges towards the nearest corner stay where they were.
        glm::vec2 shift;
        for (int i = 0; i < 2; ++i) {
            // With pivot 0.5, 150 wide shrinks to 105, so shrink is -45; keeping the right edge
            // shifts by +22.5, and 22.5 + 52.5 is still 75.
            shift[i] = keeps_far_edge_[i] ? -(1.0f - rect->pivot[i]) * shrink[i] : rect->pivot[i] * shrink[i];
        }
        rect->size_delta = size;
        rect->anchored_position = full_position_ + shift;
    }
    const float alpha = (held ? held_alpha : idle_alpha) * (compact_ ? compact_alpha : 1.0f);
    if (images_found_at_ != engine().structure_changes()) {
        images_ = owner().find_all_in_children<Image>(true);
        images_found_at_ = engine().structure_changes();
    }
    for (Image* image : images_) {
        image->colour.a = alpha;
    }
}

}  // namespace platform
