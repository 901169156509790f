/*
 * Turns the GUI into a flat list of images and texts in draw order, later commands lying over
 * earlier ones. One walk of the scene's UI supplies both the hit test and the drawing, so the
 * widget shown as hovered is found with the same rectangles that are drawn. The Gatherer reads
 * pointer and focus once, when it is built, then handles the walk's entries one by one, deriving
 * each widget's state and colours from that snapshot. Immediate-mode labels follow the widgets,
 * and the loading overlay comes last to cover both.
 */
#include "platform/render/ui_gather.h"

#include <algorithm>

#include <glm/common.hpp>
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
#include "platform/ui/ui_navigator.h"
#include "platform/ui/ui_walk.h"

namespace platform {

// The left anchors, and any value not listed, fall to the default; vertical_alignment does the
// same with the upper ones.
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

// Scales only alpha and leaves the colour channels as they are, so the result is not
// premultiplied.
glm::vec4 faded(glm::vec4 colour, float alpha) {
    return {colour.r, colour.g, colour.b, colour.a * alpha};
}

struct Pointer {
    Selectable* over = nullptr;  // what a click here would reach
    bool down = false;
};

// The selectable whose caption a label is: the label on the widget itself or on its child
// "Text" (as the layout builder makes buttons). Other labels on a card keep their own look.
Selectable* owning_selectable(const SceneObject& object) {
    // A disabled selectable on the label itself does not end the search; the parent is still
    // tried.
    if (auto* s = object.get<Selectable>(); s != nullptr && s->enabled()) {
        return s;
    }
    const SceneObject* parent = object.parent();
    if (object.name() != "Text" || parent == nullptr) {
        return nullptr;
    }
    if (auto* s = parent->get<Selectable>(); s != nullptr && s->enabled()) {
        return s;
    }
    return nullptr;
}

// Holds the options and the output list by reference, so both must outlive it. Entries have to be
// passed in walk order, since commands are appended as they come.
class Gatherer {
  public:
    Gatherer(Engine& engine, const UiGatherOptions& options, const UiWalk& walk, UiDrawList& out)
        : options_(options), out_(out) {
        const Input& input = engine.input();
        glm::vec2 screen = input.pointer_position();
        bool down = input.pointer_button(0);
        bool touching = false;
        // The first touch still in contact replaces the mouse position and counts as pressed.
        // Touches that ended or were cancelled are passed over, so a lifted finger does not hold a
        // widget down.
        for (const Touch& t : input.touches()) {
            if (t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled) {
                screen = t.position;
                down = true;
                touching = true;
                break;
            }
        }
        // Widget rectangles are in canvas units, so the pointer has to be converted before the hit
        // test.
        const glm::vec2 canvas = screen_to_canvas(screen, options.screen_width, options.screen_height);
        const UiNavigator& navigator = engine.ui_navigator();
        // While the keys drive, the pointer's resting place shows no hover.
        if (!navigator.ring_visible() || touching || down) {
            pointer_.over = hit_test(walk, canvas).selectable;
        }
        pointer_.down = down;
        // Focus is kept only while the ring is visible; otherwise no widget can show the focused
        // state or be given a ring.
        focused_ = navigator.ring_visible() ? navigator.focused() : nullptr;
    }

    void entry(const UiEntry& e) { draw_object(*e.object, e.rect, to_canvas_rect(e.clip)); }

  private:
    // The order of the tests is the precedence: disabled beats everything, a tab that is on beats
    // the pointer, and the pointer beats keyboard focus. A focused widget under the pointer
    // therefore shows as hovered. Pressed means the pointer is over the widget and down now,
    // wherever the press began.
    WidgetState state_of(Selectable& s) const {
        if (!s.interactable_in_effect())
            return WidgetState::disabled;
        // A tab that is on stays selected, whatever the pointer does.
        if (const auto* t = dynamic_cast<const Toggle*>(&s); t != nullptr && !t->check_box && t->is_on())
            return WidgetState::pressed;
        if (pointer_.over == &s)
            return pointer_.down ? WidgetState::pressed : WidgetState::hovered;
        if (focused_ == &s)
            return WidgetState::focused;
        return WidgetState::normal;
    }

    void emit(UiImage i, const CanvasRect& clip) {
        i.clip = clip;
        out_.image(std::move(i));
    }

    // Draws one object's layers from back to front: image or button plate, check box or slider,
    // scroll handle, focus ring, then the label. An object can carry several of these, so
    // reordering the blocks changes what covers what.
    void draw_object(const SceneObject& object, const UiRect& ui_rect, const CanvasRect& clip) {
        // Group alpha is applied to every colour below through faded(); at zero the object emits
        // nothing.
        const float alpha = panel_group_effect(object).alpha;
        if (alpha <= 0.0f)
            return;
        const CanvasRect rect = to_canvas_rect(ui_rect);
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        const WidgetLook& look = options_.look;
        Selectable* selectable = object.get<Selectable>();
        // A switched-off component is treated as absent, so the object draws untinted. That
        // differs from an enabled widget that is not interactable, which gets the disabled state.
        if (selectable != nullptr && !selectable->enabled())
            selectable = nullptr;
        const WidgetState state = selectable != nullptr ? state_of(*selectable) : WidgetState::normal;
        const bool own_fill = selectable != nullptr && selectable->look.fill.has_value();
        // A widget with its own fill colours already has one for each state, so the shared tint
        // becomes white and does not alter them a second time.
        const glm::vec4 tint = selectable != nullptr && !own_fill ? look.tint(state) : glm::vec4(1.0f);

        const Image* image = object.get<Image>();
        // Carries the background's corner radius to the scroll handle and focus ring; it stays 0
        // when neither image nor plate is drawn.
        float radius = 0.0f;
        if (image != nullptr && image->enabled()) {
            UiImage i;
            i.rect = rect;
            const glm::vec4 top = own_fill ? (*selectable->look.fill)[state] : image->colour;
            i.colour = faded(top * tint, alpha);
            i.picture = image->picture;
            i.fill = image->fill_amount;
            // Without a bottom colour the command keeps its default negative alpha, which means no
            // gradient.
            if (image->bottom_colour) {
                // A state colour moves the whole gradient by as much as it moves the top.
                const glm::vec4 shift =
                    own_fill ? top / glm::max(image->colour, glm::vec4(1e-3f)) : glm::vec4(1.0f);
                // For example, an image red of 0.5 with a state red of 0.25 gives a shift of 0.5,
                // so a bottom red of 0.8 becomes 0.4. The floor of 0.001 on the divisor keeps a
                // zero channel from dividing by zero.
                i.bottom_colour = faded(*image->bottom_colour * shift * tint, alpha);
            }
            i.corner_radius = image->corner_radius;
            i.border_width = image->border_width;
            i.border_colour = faded(image->border_colour * (own_fill ? glm::vec4(1.0f) : tint), alpha);
            if (image->shadow.visible()) {
                i.shadow_colour = faded(image->shadow.colour, alpha);
                i.shadow_offset = image->shadow.offset;
                i.shadow_softness = image->shadow.softness;
            }
            radius = image->corner_radius;
            emit(std::move(i), clip);
        } else if (dynamic_cast<Button*>(selectable) != nullptr) {
            // A button without an enabled image still gets a background, from the shared look or
            // its own fill.
            UiImage plate;
            plate.rect = rect;
            plate.colour = faded((own_fill ? (*selectable->look.fill)[state] : look.plate) * tint, alpha);
            // Half the shorter side is the largest radius that fits: a 100 x 20 plate gets at most
            // 10.
            plate.corner_radius = std::min(look.plate_radius, std::min(rect.width, rect.height) * 0.5f);
            radius = plate.corner_radius;
            emit(std::move(plate), clip);
        }

        if (auto* toggle = dynamic_cast<Toggle*>(selectable); toggle != nullptr && toggle->check_box) {
            // A check box at the left edge; its inner square shows the state.
            const float side = std::min(rect.height, rect.width) * 0.8f;
            // With a 200 x 40 rect the side is 32 and the box sits 4 in from the left and 4 from
            // the top.
            const CanvasRect box{rect.x + rect.height * 0.1f, rect.y + (rect.height - side) * 0.5f, side,
                                 side};
            UiImage b;
            b.rect = box;
            b.colour = faded(look.track * tint, alpha);
            b.corner_radius = side * 0.22f;
            b.border_width = 2.0f;
            b.border_colour = faded(look.accent * tint, alpha * 0.8f);
            emit(std::move(b), clip);
            if (toggle->is_on()) {
                // An inset of 22% on both sides leaves the inner square 56% of the box's side.
                const float inset = side * 0.22f;
                UiImage on;
                on.rect = {box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset};
                on.colour = faded(look.accent * tint, alpha);
                on.corner_radius = (side - 2 * inset) * 0.2f;
                emit(std::move(on), clip);
            }
        } else if (auto* slider = dynamic_cast<Slider*>(selectable); slider != nullptr) {
            // The clamped value sets both the filled length and the knob's centre, so the two
            // always meet.
            const float v = std::clamp(slider->normalized_value(), 0.0f, 1.0f);
            const float track_h = std::max(4.0f, rect.height * 0.25f);
            const CanvasRect track{rect.x, rect.y + (rect.height - track_h) * 0.5f, rect.width, track_h};
            UiImage t;
            t.rect = track;
            t.colour = faded(look.track * tint, alpha);
            t.corner_radius = track_h * 0.5f;
            // Passed by copy, because the same image is narrowed and recoloured for the filled
            // part.
            emit(t, clip);
            t.rect.width = track.width * v;
            t.colour = faded(look.accent * tint, alpha);
            if (t.rect.width > 0.0f)
                emit(t, clip);
            const float knob = rect.height;
            UiImage k;
            // The knob is centred on the value, so at either end half of it reaches past the rect.
            // With x = 100, width 200, height 40 and v = 0.5 it starts at 180 and is centred on
            // 200.
            k.rect = {rect.x + rect.width * v - knob * 0.5f, rect.y, knob, knob};
            k.colour = faded(look.knob * tint, alpha);
            k.corner_radius = knob * 0.5f;
            k.shadow_colour = faded({0.0f, 0.0f, 0.0f, 0.45f}, alpha);
            k.shadow_offset = {0.0f, 2.0f};
            k.shadow_softness = 4.0f;
            emit(std::move(k), clip);
        }

        if (const auto* bar = object.get<ScrollBar>(); bar != nullptr && bar->enabled()) {
            // The handle covers `size` of the bar, placed by `value` along what is left.
            const float w = rect.width * bar->size();
            UiImage h;
            // A bar 200 wide with size 0.25 has a handle of 50 and 150 left to travel, so value 1
            // puts it flush with the right end.
            h.rect = {rect.x + (rect.width - w) * bar->value(), rect.y, w, rect.height};
            h.colour = faded(look.accent, alpha);
            h.corner_radius = std::min(radius, rect.height * 0.5f);
            emit(std::move(h), clip);
        }

        // The null test matters: with no focus, an object without a selectable would otherwise
        // equal the null `focused_` and be dereferenced below.
        if (selectable != nullptr && selectable == focused_) {
            // The focus ring: a rounded border just outside the widget.
            const SelectableLook& l = selectable->look;
            const float out = l.focus_ring_gap + l.focus_ring_width;
            UiImage ring;
            // A gap of 3 and a width of 2 move each edge out by 5. Adding the same amount to the
            // corner radius keeps the ring's curve concentric with the widget's.
            ring.rect = {rect.x - out, rect.y - out, rect.width + 2 * out, rect.height + 2 * out};
            // A fully transparent fill leaves just the border, so the widget below stays visible.
            ring.colour = {0.0f, 0.0f, 0.0f, 0.0f};
            ring.border_width = l.focus_ring_width;
            ring.border_colour = faded(l.focus_ring, alpha);
            ring.corner_radius = radius + out;
            emit(std::move(ring), clip);
        }

        if (const auto* label = object.get<TextLabel>(); label != nullptr && label->enabled()) {
            UiText text;
            text.rect = rect;
            text.text = label->text();
            text.size = static_cast<float>(label->font_size);
            glm::vec4 colour = label->colour;
            TextAnchor alignment = label->alignment;
            // The caption asks for its owner's state, not its own, so it changes together with the
            // widget even when it is a separate child object. The shared tint is not applied to
            // text.
            if (Selectable* owner = owning_selectable(object); owner != nullptr) {
                if (owner->look.text) {
                    colour = (*owner->look.text)[state_of(*owner)];
                }
                // On a button, upper_left is replaced by centring; other anchors are kept, and so
                // is upper_left on other kinds of widget.
                if (alignment == TextAnchor::upper_left && dynamic_cast<Button*>(owner) != nullptr) {
                    alignment = TextAnchor::middle_center;
                }
            }
            text.colour = faded(colour, alpha);
            text.align_h = horizontal_alignment(alignment);
            text.align_v = vertical_alignment(alignment);
            text.bold = label->bold;
            text.wrap = label->wrap;
            text.tabular = label->tabular_numbers;
            text.outline_width = label->outline_width;
            text.outline_colour = faded(label->outline_colour, alpha);
            if (label->shadow.visible()) {
                text.shadow_colour = faded(label->shadow.colour, alpha);
                text.shadow_offset = label->shadow.offset;
            }
            text.clip = clip;
            out_.text(std::move(text));
        }
    }

    const UiGatherOptions& options_;
    UiDrawList& out_;
    Pointer pointer_;
    Selectable* focused_ = nullptr;
};

}  // namespace

UiDrawList gather_ui(Engine& engine, const UiGatherOptions& options) {
    UiDrawList list;
    const UiWalk walk = walk_ui(engine.scene());
    // Only an initial allowance: one widget can emit several commands, and the vector grows if
    // needed.
    list.commands.reserve(walk.entries.size() + engine.gui().labels().size() + 2);
    Gatherer gatherer(engine, options, walk, list);
    for (const UiEntry& e : walk.entries) {
        gatherer.entry(e);
    }

    // Immediate-mode labels come in screen pixels.
    const CanvasScale scale = CanvasScale::fit(options.screen_width, options.screen_height);
    for (const GuiLabel& label : engine.gui().labels()) {
        const glm::vec2 top_left = scale.to_canvas({label.rect.x, label.rect.y});
        UiText text;
        // The corner is converted as a point, while width and height are lengths and are only
        // divided by the scale: at a scale of 1.5, 300 pixels become 200 units.
        text.rect = {top_left.x, top_left.y, label.rect.width / scale.scale.x,
                     label.rect.height / scale.scale.y};
        text.text = label.text;
        text.size = static_cast<float>(label.style.font_size) / scale.text_scale();
        text.colour = label.style.colour;
        text.align_h = horizontal_alignment(label.style.alignment);
        text.align_v = vertical_alignment(label.style.alignment);
        list.text(std::move(text));
    }

    // Shown only when the caller asks for it and a scene is waiting to load. Being added last, it
    // dims everything gathered so far.
    if (options.loading_overlay && !engine.pending_scene().empty()) {
        list.image({{0.0f, 0.0f, canvas_width, canvas_height}, {0.0f, 0.0f, 0.0f, 0.75f}});
        UiImage plate;
        // Subtracting half the plate's size centres it: on the 1280 x 720 canvas it starts at
        // (470, 310).
        plate.rect = {canvas_width * 0.5f - 170.0f, canvas_height * 0.5f - 50.0f, 340.0f, 100.0f};
        plate.colour = {0.063f, 0.086f, 0.118f, 0.95f};
        plate.corner_radius = 14.0f;
        plate.border_width = 1.0f;
        plate.border_colour = options.look.accent * glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
        plate.shadow_colour = {0.0f, 0.0f, 0.0f, 0.5f};
        plate.shadow_offset = {0.0f, 8.0f};
        plate.shadow_softness = 20.0f;
        list.image(plate);
        // Centring the text in the whole canvas puts it on the plate's middle without measuring
        // it. The last two flags make it bold and unwrapped.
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
