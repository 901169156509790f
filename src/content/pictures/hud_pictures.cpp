#include "content/pictures/hud_pictures.h"

#include <numbers>
#include <string>

#include "content/ui_kit/icon_canvas.h"
#include "content/ui_kit/ui_kit.h"
#include "platform/engine.h"

namespace content {

namespace {

using glm::vec4;
using ui_kit::Shape;
using namespace ui_kit::shapes;

constexpr float pi = std::numbers::pi_v<float>;

// A lit segment: a rounded block, brighter along its top edge.
platform::Picture segment_picture(bool lit) {
    ui_kit::IconCanvas c(32);
    const Shape block = box({0.5f, 0.5f}, {0.44f, 0.44f}, 0.16f);
    if (lit) {
        c.fill_gradient(block, vec4(1.0f), vec4(0.82f, 0.82f, 0.82f, 1.0f), 0.06f, 0.94f);
        c.fill(intersect(block, box({0.5f, 0.16f}, {0.44f, 0.1f})), vec4(1.0f, 1.0f, 1.0f, 0.35f));
    } else {
        // Unlit: the segment's colour faintly, so the scale stays readable.
        c.fill(block, vec4(1.0f, 1.0f, 1.0f, 0.2f));
        c.fill(outline(block, 0.06f), vec4(1.0f, 1.0f, 1.0f, 0.28f));
    }
    return c.picture();
}

// A red disc with a white rim and a white U-turn arrow: turn round.
platform::Picture wrong_way_sign() {
    ui_kit::IconCanvas c(128);
    const Shape disc = circle({0.5f, 0.5f}, 0.47f);
    c.fill(disc, ui_kit::palette::rgb(0x5A0E0A));
    c.fill_gradient(circle({0.5f, 0.5f}, 0.45f), ui_kit::palette::rgb(0xFF6B5E),
                    ui_kit::palette::warning_deep, 0.05f, 0.95f);
    c.fill(ring({0.5f, 0.5f}, 0.39f, 0.035f), vec4(1.0f));
    const Shape bend = arc({0.5f, 0.44f}, 0.13f, 0.09f, pi, 2.0f * pi);
    const Shape right_leg = segment({0.63f, 0.44f}, {0.63f, 0.74f}, 0.09f);
    const Shape left_leg = segment({0.37f, 0.44f}, {0.37f, 0.56f}, 0.09f);
    const Shape head = polygon({{0.24f, 0.55f}, {0.50f, 0.55f}, {0.37f, 0.72f}});
    c.fill(unite(unite(bend, right_leg), unite(left_leg, head)), vec4(1.0f));
    return c.picture();
}

}  // namespace

void register_hud_pictures(platform::Engine& engine) {
    auto& res = engine.resources();
    // The HUD's layout uses the kit's icons and cups; a race may be built with no screen before it.
    if (!res.has_picture("ui/icons/pause")) {
        ui_kit::register_resources(engine);
    }
    // Drawn on first lookup: a headless race never shows them.
    const auto add = [&res](std::string_view path, platform::Picture (*make)()) {
        if (!res.has_picture(std::string(path))) {
            res.add_picture_maker(std::string(path), make);
        }
    };
    add(hud_pictures::segment_on, [] { return segment_picture(true); });
    add(hud_pictures::segment_off, [] { return segment_picture(false); });
    add(hud_pictures::wrong_way, wrong_way_sign);
}

}  // namespace content
