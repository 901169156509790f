// The named styles: one table, read by apply_style().
#include <algorithm>
#include <optional>

#include "content/ui_kit/ui_kit.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace content::ui_kit {

namespace {

using glm::vec4;
using platform::DropShadow;
using platform::StateColours;
using platform::TextAnchor;
using platform::WidgetState;
namespace pal = palette;

// Plain data that apply_box() copies field by field into an Image. Unset fields still carry these
// defaults and are written too, so a style with a box but no border or shadow wipes those of the
// style applied before it.
struct BoxPart {
    vec4 colour{1.0f};
    std::optional<vec4> bottom;
    float radius = 0.0f;
    float border_width = 0.0f;
    vec4 border_colour{0.0f};
    DropShadow shadow{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f};
};

// Serves two places: an object's own label (Style::text) and the label of its child "Text"
// (Style::label).
struct TextPart {
    int size = type::body;
    vec4 colour = pal::text_body;
    bool bold = false;
    bool tabular = false;
    float outline = 0.0f;
    // Empty means that apply_text() leaves the label's alignment as the screen set it; the other
    // fields overwrite the label's.
    std::optional<TextAnchor> align;
    DropShadow shadow{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f}, 0.0f};
};

struct StatePart {
    StateColours fill;
    std::optional<StateColours> text;
};

// One row of the table. An empty part leaves its component untouched, so values from an earlier
// style can survive a restyle. Rows are filled by position, so moving a field means changing the
// braces in make_styles() and button_style().
struct Style {
    // Not owned: the table keeps the bare pointer, so a name has to be a literal or something else
    // that outlives the table.
    const char* name;
    std::optional<BoxPart> box;
    std::optional<TextPart> text;
    std::optional<StatePart> states;
    std::optional<TextPart> label;  // the child "Text"
    std::optional<vec4> icon;       // the child "Icon"
};

vec4 scaled(vec4 c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// Fill colours by state, from the normal one: lighter under the pointer and with the focus,
// darker while pressed, faded when disabled.
StateColours states_from(vec4 normal, vec4 disabled) {
    StateColours s;
    s[WidgetState::normal] = normal;
    s[WidgetState::hovered] = scaled(normal, 1.18f);
    s[WidgetState::pressed] = scaled(normal, 0.78f);
    // Taken as given rather than scaled, so the caller also picks the alpha of the disabled look.
    s[WidgetState::disabled] = disabled;
    s[WidgetState::focused] = scaled(normal, 1.12f);
    return s;
}

// Words keep one colour in the states other than disabled, leaving the fill to show hover, press
// and focus. Styles that need more, such as "button.tab", overwrite single entries afterwards.
StateColours text_states(vec4 normal, vec4 disabled) {
    StateColours s = StateColours::all(normal);
    s[WidgetState::disabled] = disabled;
    return s;
}

// Black, shifted along y only. The argument order differs from DropShadow's own braces, which take
// colour, offset, then softness.
DropShadow soft_shadow(float offset, float softness, float alpha) {
    return {{0.0f, 0.0f, 0.0f, alpha}, {0.0f, offset}, softness};
}

// For words inside a widget: centred, where text_part() leaves the alignment to the label.
TextPart label_part(int size, vec4 colour, bool bold = true) {
    TextPart t;
    t.size = size;
    t.colour = colour;
    t.bold = bold;
    t.align = TextAnchor::middle_center;
    return t;
}

BoxPart box(vec4 colour, float radius, std::optional<vec4> bottom = std::nullopt) {
    BoxPart b;
    b.colour = colour;
    b.bottom = bottom;
    b.radius = radius;
    return b;
}

// The box and the normal state both start from `top`, so the two agree at rest; `bottom` goes to
// the box alone and has no variant by state. The style has no text of its own because a button's
// words sit in its child "Text", which shares its colour with the icon.
Style button_style(const char* name, vec4 top, vec4 bottom, vec4 text, float radius = metrics::radius) {
    BoxPart b = box(top, radius, bottom);
    b.border_width = 1.0f;
    b.border_colour = pal::rgb(0xFFFFFF, 0.10f);
    b.shadow = soft_shadow(3.0f, 6.0f, 0.45f);
    return {name,
            b,
            std::nullopt,
            StatePart{states_from(top, pal::rgb(0x262D36, 0.7f)), text_states(text, pal::text_disabled)},
            label_part(type::body, text),
            text};
}

TextPart text_part(int size, vec4 colour, bool bold, bool tabular = false) {
    TextPart t;
    t.size = size;
    t.colour = colour;
    t.bold = bold;
    t.tabular = tabular;
    return t;
}

TextPart hud_text(int size, vec4 colour, bool bold, bool tabular) {
    TextPart t = text_part(size, colour, bold, tabular);
    // Text over the 3D world: an outline keeps it readable on a bright sky.
    t.outline = 2.0f;
    t.shadow = {pal::rgb(0x000000, 0.55f), {0.0f, 2.0f}, 0.0f};
    return t;
}

// Names must be unique: the lookup stops at the first match, so a second row with the same name
// would never be applied. Row order otherwise matters only to style_names().
std::vector<Style> make_styles() {
    std::vector<Style> s;
    s.push_back(
        {"screen.background", box(pal::background_top, 0.0f, pal::background_bottom), {}, {}, {}, {}});
    {
        BoxPart b = box(pal::panel, metrics::radius_large);
        b.border_width = 1.0f;
        b.border_colour = pal::edge;
        b.shadow = soft_shadow(6.0f, 16.0f, 0.45f);
        s.push_back({"panel", b, {}, {}, {}, {}});
    }
    {
        BoxPart b = box(pal::panel_header, metrics::radius, pal::rgb(0x0E141C, 0.9f));
        b.border_width = 1.0f;
        // The accent's hex value at 35 percent alpha.
        b.border_colour = pal::rgb(0xFFB400, 0.35f);
        s.push_back({"panel.header", b, text_part(type::heading, pal::text, true), {}, {}, {}});
    }
    {
        BoxPart b = box(pal::card_top, metrics::radius, pal::card_bottom);
        b.border_width = 1.0f;
        b.border_colour = pal::edge;
        b.shadow = soft_shadow(4.0f, 10.0f, 0.5f);
        // The disabled colours are those "card.locked" uses throughout, so a disabled card and a
        // locked one share fill and words.
        s.push_back({"card", b, text_part(type::body, pal::text_body, false),
                     StatePart{states_from(pal::card_top, pal::card_locked),
                               text_states(pal::text_body, pal::text_dim)},
                     label_part(type::body, pal::text), pal::text});
    }
    {
        BoxPart b = box(pal::card_locked, metrics::radius);
        b.border_width = 1.0f;
        b.border_colour = pal::rgb(0xFFFFFF, 0.05f);
        // The same colours in every state, so a locked card does not react to pointer or press. It
        // fills the same parts as "card", so switching between the two leaves nothing of the other
        // behind.
        s.push_back({"card.locked", b, text_part(type::body, pal::text_dim, false),
                     StatePart{StateColours::all(pal::card_locked), StateColours::all(pal::text_dim)},
                     label_part(type::body, pal::text_dim), pal::text_dim});
    }
    s.push_back({"modal.backdrop", box(pal::backdrop, 0.0f), {}, {}, {}, {}});
    {
        BoxPart b = box(pal::panel_solid, metrics::radius_large, pal::rgb(0x0F151D, 0.97f));
        b.border_width = 1.0f;
        b.border_colour = pal::rgb(0xFFFFFF, 0.12f);
        b.shadow = soft_shadow(12.0f, 32.0f, 0.6f);
        s.push_back({"modal.window", b, {}, {}, {}, {}});
    }
    s.push_back(button_style("button", pal::button_top, pal::button_bottom, pal::text));
    s.push_back(button_style("button.primary", pal::accent, pal::accent_deep, pal::on_accent));
    s.push_back(button_style("button.danger", pal::warning, pal::warning_deep, pal::text));
    {
        // Round: the radius is cut to half the shorter side.
        Style icon = button_style("button.icon", pal::rgb(0x1A2430, 0.88f), pal::rgb(0x10161E, 0.88f),
                                  pal::text, 999.0f);
        s.push_back(icon);
    }
    {
        BoxPart b = box(pal::rgb(0x1A232E, 0.7f), metrics::radius_small);
        // Normal and disabled differ in alpha alone, 0.7 against 0.35. The pressed entry computed
        // here is replaced just below, so that assignment has to come after this call.
        StateColours fill = states_from(pal::rgb(0x1A232E, 0.7f), pal::rgb(0x1A232E, 0.35f));
        // Pressed is also how a tab that is on (a toggle) shows: the accent, with dark words.
        fill[WidgetState::pressed] = pal::accent;
        StateColours words = text_states(pal::text_dim, pal::text_disabled);
        words[WidgetState::hovered] = pal::text;
        words[WidgetState::focused] = pal::text;
        words[WidgetState::pressed] = pal::on_accent;
        s.push_back({"button.tab",
                     b,
                     {},
                     StatePart{fill, words},
                     label_part(type::body, pal::text_dim),
                     pal::text_dim});
    }
    {
        TextPart t = text_part(type::title, pal::text, true);
        t.shadow = {pal::rgb(0x000000, 0.5f), {0.0f, 3.0f}, 0.0f};
        s.push_back({"title", {}, t, {}, {}, {}});
    }
    s.push_back({"heading", {}, text_part(type::heading, pal::text, true), {}, {}, {}});
    s.push_back({"body", {}, text_part(type::body, pal::text_body, false), {}, {}, {}});
    s.push_back({"caption", {}, text_part(type::caption, pal::text_dim, false), {}, {}, {}});
    // The last argument asks for tabular digits, which share one width, so a changing number does
    // not jitter.
    s.push_back({"value", {}, text_part(type::body, pal::text, true, true), {}, {}, {}});
    s.push_back({"value.large", {}, text_part(type::title, pal::text, true, true), {}, {}, {}});
    // Box, text and icon carry the same colour, so one name works on a picture, a label or a
    // widget with an "Icon" child. "warning" and "good" follow the same pattern.
    s.push_back({"accent",
                 box(pal::accent, metrics::radius_small),
                 text_part(type::body, pal::accent, true),
                 {},
                 {},
                 pal::accent});
    s.push_back({"warning",
                 box(pal::warning, metrics::radius_small),
                 text_part(type::body, pal::warning, true),
                 {},
                 {},
                 pal::warning});
    s.push_back({"good",
                 box(pal::good, metrics::radius_small),
                 text_part(type::body, pal::good, true),
                 {},
                 {},
                 pal::good});
    {
        BoxPart b = box(pal::panel, metrics::radius);
        b.border_width = 1.0f;
        b.border_colour = pal::edge;
        b.shadow = soft_shadow(3.0f, 10.0f, 0.35f);
        s.push_back({"hud.panel", b, {}, {}, {}, {}});
    }
    s.push_back({"hud.text", {}, hud_text(type::body, pal::text, true, false), {}, {}, {}});
    s.push_back({"hud.value", {}, hud_text(type::heading, pal::text, true, true), {}, {}, {}});
    s.push_back({"hud.caption", {}, hud_text(type::caption, pal::rgb(0xD2DBE4), true, false), {}, {}, {}});
    {
        BoxPart b = box(pal::track, metrics::radius_small);
        b.border_width = 1.0f;
        b.border_colour = pal::edge;
        s.push_back({"bar.track", b, {}, {}, {}, {}});
    }
    s.push_back({"bar.fill", box(pal::accent, metrics::radius_small, pal::accent_deep), {}, {}, {}, {}});
    {
        // Alpha 0 survives scaling, so the fill stays invisible in every state and only the words
        // change, when disabled.
        BoxPart b = box(pal::rgb(0x1A232E, 0.0f), metrics::radius_small);
        // The empty braces closing the label's TextPart give its shadow DropShadow's own defaults,
        // not the ones written in TextPart.
        s.push_back({"toggle",
                     b,
                     text_part(type::body, pal::text_body, false),
                     StatePart{states_from(pal::rgb(0x1A232E, 0.0f), pal::rgb(0x1A232E, 0.0f)),
                               text_states(pal::text_body, pal::text_disabled)},
                     TextPart{type::body, pal::text_body, false, false, 0.0f, TextAnchor::middle_left, {}},
                     {}});
    }
    {
        BoxPart b = box(pal::rgb(0x000000, 0.0f), 0.0f);
        // The absent text colours are copied as well, so this style clears any that an earlier one
        // put in the Selectable's look.
        s.push_back(
            {"slider", b, {}, StatePart{StateColours::all(pal::rgb(0x000000, 0.0f)), std::nullopt}, {}, {}});
    }
    return s;
}

// Built on the first call and constant afterwards, so references into the table stay valid while
// the program runs. Initialising a local static is thread-safe in C++.
const std::vector<Style>& styles() {
    static const std::vector<Style> table = make_styles();
    return table;
}

void apply_box(platform::Image& image, const BoxPart& b) {
    image.colour = b.colour;
    image.bottom_colour = b.bottom;
    image.corner_radius = b.radius;
    image.border_width = b.border_width;
    image.border_colour = b.border_colour;
    image.shadow = b.shadow;
}

void apply_text(platform::TextLabel& label, const TextPart& t) {
    label.font_size = t.size;
    label.colour = t.colour;
    label.bold = t.bold;
    label.tabular_numbers = t.tabular;
    label.outline_width = t.outline;
    // Set even when the width is 0, so the colour is already right if a width is given later.
    label.outline_colour = palette::outline;
    label.shadow = t.shadow;
    if (t.align) {
        label.alignment = *t.align;
    }
}

}  // namespace

// The name is looked up before anything is written, so an unknown one leaves the object unchanged.
// After that each part is applied on its own, and a missing component or child is skipped without
// failing: true means the name exists, not that something changed.
bool apply_style(platform::SceneObject& object, std::string_view name) {
    const auto& table = styles();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Style& s) { return name == s.name; });
    if (it == table.end()) {
        return false;
    }
    const Style& style = *it;
    if (auto* image = object.get<platform::Image>(); image != nullptr && style.box) {
        apply_box(*image, *style.box);
    }
    if (auto* label = object.get<platform::TextLabel>(); label != nullptr && style.text) {
        apply_text(*label, *style.text);
    }
    // Runs for every known style, so moving a toggle from "button.tab" to another style turns its
    // check box back on.
    if (auto* toggle = object.get<platform::Toggle>(); toggle != nullptr) {
        // Tabs and chips show their state by colour; a toggle styled as one is no check box.
        toggle->check_box = name != "button.tab";
    }
    if (auto* selectable = object.get<platform::Selectable>(); selectable != nullptr) {
        if (style.states) {
            selectable->look.fill = style.states->fill;
            selectable->look.text = style.states->text;
        }
        // Outside the test for states: a style without them keeps the old fills but still sets the
        // ring.
        selectable->look.focus_ring = palette::accent;
    }
    if (style.label) {
        if (platform::SceneObject* child = object.find("Text")) {
            if (auto* label = child->get<platform::TextLabel>()) {
                apply_text(*label, *style.label);
            }
        }
    }
    if (style.icon) {
        if (platform::SceneObject* child = object.find("Icon")) {
            if (auto* image = child->get<platform::Image>()) {
                // Only the tint changes; the icon's radius, border and shadow stay as they were.
                image->colour = *style.icon;
            }
        }
    }
    return true;
}

std::vector<std::string> style_names() {
    std::vector<std::string> out;
    for (const Style& s : styles()) {
        out.emplace_back(s.name);
    }
    return out;
}

}  // namespace content::ui_kit
