#include "platform/render/ui_gather.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/render/camera_math.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace platform {

TextAlignH horizontal_alignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::upper_center:
        case TextAnchor::middle_center:
        case TextAnchor::lower_center:
            return TextAlignH::centre;
        case TextAnchor::upper_right:
        case TextAnchor::middle_right:
        case TextAnchor::lower_right:
            return TextAlignH::right;
        default:
            return TextAlignH::left;
    }
}

TextAlignV vertical_alignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::middle_left:
        case TextAnchor::middle_center:
        case TextAnchor::middle_right:
            return TextAlignV::middle;
        case TextAnchor::lower_left:
        case TextAnchor::lower_center:
        case TextAnchor::lower_right:
            return TextAlignV::bottom;
        default:
            return TextAlignV::top;
    }
}

namespace {

CanvasRect to_canvas_rect(const UiRect& r) {
    return {r.x, r.y, r.width, r.height};
}

glm::vec4 faded(glm::vec4 colour, float alpha) {
    return {colour.r, colour.g, colour.b, colour.a * alpha};
}

struct Pointer {
    Selectable* over = nullptr;  // what a click here would reach
    bool down = false;
};

class Gatherer {
  public:
    Gatherer(Engine& engine, const UiGatherOptions& options, UiDrawList& out)
        : engine_(engine), options_(options), out_(out) {
        const Input& input = engine.input();
        glm::vec2 screen = input.pointer_position();
        bool down = input.pointer_button(0);
        for (const Touch& t : input.touches()) {
            if (t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled) {
                screen = t.position;
                down = true;
                break;
            }
        }
        const glm::vec2 canvas = screen_to_canvas(screen, options.screen_width, options.screen_height);
        pointer_.over = hit_test(engine.scene(), canvas).selectable;
        pointer_.down = down;
    }

    void canvas(const SceneObject& root) { visit(root); }

  private:
    WidgetState state_of(Selectable& s) const {
        if (!s.interactable_in_effect())
            return WidgetState::disabled;
        if (pointer_.over == &s)
            return pointer_.down ? WidgetState::pressed : WidgetState::hovered;
        return WidgetState::normal;
    }

    void visit(const SceneObject& object) {
        if (!object.active_in_hierarchy())
            return;
        if (const auto* rt = object.get<RectTransform>(); rt != nullptr)
            draw_object(object, rt->canvas_rect());
        for (const auto& child : object.children()) visit(*child);
    }

    void draw_object(const SceneObject& object, const UiRect& ui_rect) {
        const float alpha = panel_group_effect(object).alpha;
        if (alpha <= 0.0f)
            return;
        const CanvasRect rect = to_canvas_rect(ui_rect);
        const WidgetLook& look = options_.look;
        Selectable* selectable = object.get<Selectable>();
        if (selectable != nullptr && !selectable->enabled())
            selectable = nullptr;
        const glm::vec4 tint = selectable != nullptr ? look.tint(state_of(*selectable)) : glm::vec4(1.0f);

        const Image* image = object.get<Image>();
        if (image != nullptr && image->enabled()) {
            out_.image({rect, faded(image->colour * tint, alpha), image->picture, "", image->fill_amount});
        } else if (dynamic_cast<Button*>(selectable) != nullptr) {
            out_.image({rect, faded(look.plate * tint, alpha)});
        }

        if (auto* toggle = dynamic_cast<Toggle*>(selectable); toggle != nullptr) {
            // A check box at the left edge; its inner square shows the state.
            const float side = std::min(rect.height, rect.width) * 0.8f;
            const CanvasRect box{rect.x + rect.height * 0.1f, rect.y + (rect.height - side) * 0.5f, side,
                                 side};
            out_.image({box, faded(look.track * tint, alpha)});
            if (toggle->is_on()) {
                const float inset = side * 0.2f;
                out_.image({{box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                            faded(look.accent * tint, alpha)});
            }
        } else if (auto* slider = dynamic_cast<Slider*>(selectable); slider != nullptr) {
            const float v = slider->normalized_value();
            const float track_h = rect.height * 0.3f;
            const CanvasRect track{rect.x, rect.y + (rect.height - track_h) * 0.5f, rect.width, track_h};
            out_.image({track, faded(look.track * tint, alpha)});
            out_.image({{track.x, track.y, track.width * v, track.height}, faded(look.accent * tint, alpha)});
            const float knob = rect.height;
            out_.image({{rect.x + rect.width * v - knob * 0.5f, rect.y, knob, knob},
                        faded(look.normal * tint, alpha)});
        }

        if (const auto* bar = object.get<ScrollBar>(); bar != nullptr && bar->enabled()) {
            // The handle covers `size` of the bar, placed by `value` along what is left.
            const float w = rect.width * bar->size();
            out_.image({{rect.x + (rect.width - w) * bar->value(), rect.y, w, rect.height},
                        faded(look.accent, alpha)});
        }

        if (const auto* label = object.get<TextLabel>(); label != nullptr && label->enabled()) {
            UiText text;
            text.rect = rect;
            text.text = label->text();
            text.size = static_cast<float>(label->font_size);
            text.colour = faded(label->colour, alpha);
            text.align_h = horizontal_alignment(label->alignment);
            text.align_v = vertical_alignment(label->alignment);
            text.bold = label->bold;
            out_.text(std::move(text));
        }
    }

    Engine& engine_;
    const UiGatherOptions& options_;
    UiDrawList& out_;
    Pointer pointer_;
};

}  // namespace

UiDrawList gather_ui(Engine& engine, const UiGatherOptions& options) {
    UiDrawList list;
    std::vector<Canvas*> canvases = engine.scene().find_components<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    Gatherer gatherer(engine, options, list);
    for (Canvas* c : canvases) {
        if (c->enabled())
            gatherer.canvas(c->owner());
    }

    // Immediate-mode labels come in screen pixels.
    const CanvasScale scale = CanvasScale::fit(options.screen_width, options.screen_height);
    for (const GuiLabel& label : engine.gui().labels()) {
        const glm::vec2 top_left = scale.to_canvas({label.rect.x, label.rect.y});
        UiText text;
        text.rect = {top_left.x, top_left.y, label.rect.width / scale.scale.x,
                     label.rect.height / scale.scale.y};
        text.text = label.text;
        text.size = static_cast<float>(label.style.font_size) / scale.text_scale();
        text.colour = label.style.colour;
        text.align_h = horizontal_alignment(label.style.alignment);
        text.align_v = vertical_alignment(label.style.alignment);
        list.text(std::move(text));
    }

    if (options.loading_overlay && !engine.pending_scene().empty()) {
        list.image({{0.0f, 0.0f, canvas_width, canvas_height}, {0.0f, 0.0f, 0.0f, 0.75f}});
        list.text({{0.0f, 0.0f, canvas_width, canvas_height},
                   "Cargando...",
                   40.0f,
                   {1.0f, 1.0f, 1.0f, 1.0f},
                   TextAlignH::centre,
                   TextAlignV::middle,
                   true,
                   false});
    }
    return list;
}

}  // namespace platform
