/*
 * Builds a fixed 1280 by 720 screen as a tree of scene objects under one canvas, filled with
 * sample data and with no actions attached to its controls. Small helpers make a child, place it
 * within its parent, add its components and, where a style is named, apply it from the kit. They
 * return the new object, so the caller can nest more inside it or change single fields. Such
 * changes come after the style, so the style cannot overwrite them. The finished tree is left in
 * the engine, and the caller runs the frames afterwards.
 */
#pragma once
// A screen that shows every style and icon of the UI kit, for the gallery picture and the UI
// drawing benchmark.
#include <string>

#include "content/ui_kit/ui_kit.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/vertical_layout.h"

namespace gallery {

namespace kit = content::ui_kit;
using platform::SceneObject;

// Positions count from the parent's top left corner, with y growing downwards, because anchor and
// pivot are both zero. Offsets add up through the tree: the back button at (10, 8) in the header
// at (28, 20) lands at (38, 28) on the canvas.
inline SceneObject& at(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    SceneObject& o = parent.create_child(name);
    auto& rt = o.add<platform::RectTransform>();
    rt.set_fixed({0, 0}, {x, y}, {w, h});
    rt.pivot = {0, 0};
    return o;
}

inline SceneObject& text(SceneObject& parent, const std::string& name, const std::string& style,
                         const std::string& words, float x, float y, float w, float h) {
    SceneObject& o = at(parent, name, x, y, w, h);
    o.add<platform::TextLabel>(words);
    kit::apply_style(o, style);
    return o;
}

inline SceneObject& panel(SceneObject& parent, const std::string& name, const std::string& style, float x,
                          float y, float w, float h) {
    SceneObject& o = at(parent, name, x, y, w, h);
    o.add<platform::Image>();
    kit::apply_style(o, style);
    return o;
}

// Takes the full resource path, while button() takes a bare icon name and adds the folder itself.
// No style is applied, so the colour passed in stands. The picture is no raycast target, since it
// often lies on a card that is itself a button.
inline SceneObject& icon(SceneObject& parent, const std::string& name, const std::string& picture, float x,
                         float y, float side, glm::vec4 colour = glm::vec4(1.0f)) {
    SceneObject& o = at(parent, name, x, y, side, side);
    auto& image = o.add<platform::Image>(picture);
    image.colour = colour;
    image.raycast_target = false;
    return o;
}

// A button as the layout builder makes one: an image, the button, a stretched "Text" child and
// an optional "Icon" child.
inline SceneObject& button(SceneObject& parent, const std::string& name, const std::string& style,
                           const std::string& label, const std::string& icon_name, float x, float y, float w,
                           float h) {
    SceneObject& o = at(parent, name, x, y, w, h);
    o.add<platform::Image>();
    o.add<platform::Button>();
    if (!icon_name.empty()) {
        SceneObject& i = o.create_child("Icon");
        auto& rt = i.add<platform::RectTransform>();
        // The icon takes 0.6 of the shorter side, so it fits both shapes: 33.6 on a 170 by 56
        // button, 28.8 on a 48 by 48 one.
        const float side = std::min(w, h) * 0.6f;
        if (label.empty()) {
            rt.set_fixed({0.5f, 0.5f}, {0, 0}, {side, side});
        } else {
            // Beside a label the icon is tied to the left edge and its offset grows with the
            // height: 56 * 0.5 + 4 = 32 from that edge.
            rt.set_fixed({0.0f, 0.5f}, {h * 0.5f + 4.0f, 0}, {side, side});
        }
        i.add<platform::Image>("ui/icons/" + icon_name).raycast_target = false;
    }
    if (!label.empty()) {
        SceneObject& t = o.create_child("Text");
        auto& rt = t.add<platform::RectTransform>();
        rt.set_stretch();
        if (!icon_name.empty()) {
            // Shift and shrink work as a pair: moving by half of the width taken away keeps the
            // right edge in place about a central pivot. On a 170 by 56 button the label loses
            // 39.2 of width and moves 19.6, so it runs from 39.2 to 170.
            rt.anchored_position = {h * 0.35f, 0};
            rt.size_delta = {-h * 0.7f, 0};
        }
        t.add<platform::TextLabel>(label);
    }
    // Applied once the children are in place, so a style that reaches into "Text" or "Icon" can
    // find them. The tabs and the sound toggle below keep the same order.
    kit::apply_style(o, style);
    return o;
}

// Meant to run once per engine, as each call adds another canvas. Siblings are created from back
// to front, the background first and the modal backdrop after what it covers, so keep that order
// when adding things.
inline void build(platform::Engine& engine) {
    // Comes before the first style or picture is asked for.
    kit::register_resources(engine);
    SceneObject& canvas = engine.create_object("Canvas");
    canvas.add<platform::Canvas>();
    SceneObject& bg = at(canvas, "img_Fondo", 0, 0, 1280, 720);
    bg.add<platform::Image>();
    kit::apply_style(bg, "screen.background");

    // Header bar.
    SceneObject& header = panel(canvas, "pnl_Cabecera", "panel.header", 28, 20, 1224, 64);
    button(header, "btn_Atras", "button.icon", "", "back", 10, 8, 48, 48);
    text(header, "txt_Titulo", "heading", "UI kit", 72, 0, 400, 64).get<platform::TextLabel>()->alignment =
        platform::TextAnchor::middle_left;
    {
        SceneObject& money = panel(header, "pnl_Dinero", "hud.panel", 960, 10, 254, 44);
        icon(money, "img_Moneda", "ui/icons/coin", 10, 6, 32, kit::palette::accent);
        text(money, "txt_Dinero", "value", "$ 12,450", 50, 0, 190, 44).get<platform::TextLabel>()->alignment =
            platform::TextAnchor::middle_right;
    }

    // Left: type and texts.
    SceneObject& types = panel(canvas, "pnl_Textos", "panel", 28, 100, 392, 300);
    text(types, "txt_Title", "title", "Circuito", 20, 8, 360, 66);
    text(types, "txt_Heading", "heading", "Heading 32", 20, 76, 360, 40);
    text(types, "txt_Body", "body", "Body text at 24 wraps over lines in its box.", 20, 116, 360, 62);
    text(types, "txt_Caption", "caption", "Caption 18 for hints and labels", 20, 180, 360, 24);
    text(types, "txt_Value", "value", "01:23.456", 20, 208, 150, 30);
    text(types, "txt_ValueLarge", "value.large", "2/3", 20, 232, 150, 64);
    text(types, "txt_Accent", "accent", "Accent", 190, 214, 100, 30);
    text(types, "txt_Good", "good", "Good", 290, 214, 90, 30);
    text(types, "txt_Warning", "warning", "Warning", 190, 252, 180, 30);

    // Left bottom: buttons and controls.
    SceneObject& controls = panel(canvas, "pnl_Botones", "panel", 28, 416, 392, 284);
    button(controls, "btn_Normal", "button", "Button", "", 20, 20, 170, 56);
    button(controls, "btn_Primary", "button.primary", "Race", "play", 202, 20, 170, 56);
    button(controls, "btn_Danger", "button.danger", "Sell", "", 20, 88, 170, 56);
    SceneObject& off = button(controls, "btn_Disabled", "button", "Disabled", "", 202, 88, 170, 56);
    // There is no separate style for this state: the same "button" style is shown with the button
    // switched off.
    off.get<platform::Button>()->interactable = false;
    SceneObject& tabs = at(controls, "grp_Tabs", 20, 156, 352, 44);
    // The tabs are all created at (0, 0) and the layout sets them in a row. Three of 112 with two
    // gaps of 8 make 352, the exact width of the group.
    auto& row = tabs.add<platform::HorizontalLayout>();
    row.spacing = 8.0f;
    auto& group = tabs.add<platform::ToggleGroup>();
    const char* tab_names[] = {"Paint", "Rims", "Kit"};
    for (int i = 0; i < 3; ++i) {
        SceneObject& tab = at(tabs, std::string("tgl_") + tab_names[i], 0, 0, 112, 44);
        tab.add<platform::Image>();
        auto& t = tab.add<platform::Toggle>();
        // Each tab joins the group before its state is set, so the group is already known when the
        // first tab is switched on. Only that tab starts on.
        t.set_group(&group);
        t.set_is_on(i == 0);
        SceneObject& caption = tab.create_child("Text");
        caption.add<platform::RectTransform>().set_stretch();
        caption.add<platform::TextLabel>(tab_names[i]);
        kit::apply_style(tab, "button.tab");
    }
    SceneObject& toggle = at(controls, "tgl_Sonido", 20, 212, 170, 44);
    toggle.add<platform::Toggle>().set_is_on(true);
    {
        SceneObject& t = toggle.create_child("Text");
        auto& rt = t.add<platform::RectTransform>();
        rt.set_stretch();
        rt.anchored_position = {48, 0};
        t.add<platform::TextLabel>("Sound");
    }
    kit::apply_style(toggle, "toggle");
    SceneObject& slider = at(controls, "sld_Volumen", 210, 218, 160, 32);
    auto& s = slider.add<platform::Slider>();
    s.set_value(0.65f);
    kit::apply_style(slider, "slider");

    // Middle: a scrolled list of cards.
    SceneObject& shop = panel(canvas, "pnl_Tienda", "panel", 436, 100, 400, 432);
    text(shop, "txt_Tienda", "heading", "Market", 20, 10, 360, 40);
    SceneObject& view = at(shop, "scr_Lista", 12, 56, 376, 364);
    view.add<platform::ScrollView>();
    SceneObject& list = at(view, "Contenido", 0, 0, 376, 364);
    // Five cards of 96, four gaps of 10 and the top padding need 528, more than the view's 364, so
    // the list has something to scroll. The fourth card starts at 326 and is cut off by the view's
    // lower edge.
    auto& column = list.add<platform::VerticalLayout>();
    column.spacing = 10.0f;
    column.padding_left = 8.0f;
    column.padding_top = 8.0f;
    column.expand_width = true;
    const char* cars[] = {"Hatch 1.6", "Berlina GT", "Coupe S", "Pickup 4x4", "Super R"};
    for (int i = 0; i < 5; ++i) {
        // The last two cards show the locked look: no press, a dim lock for the car, smaller text,
        // a level in place of the price, and no stars.
        const bool locked = i >= 3;
        SceneObject& card = at(list, "card_" + std::to_string(i), 0, 0, 360, 96);
        card.add<platform::Image>();
        card.add<platform::Button>().interactable = !locked;
        kit::apply_style(card, locked ? "card.locked" : "card");
        icon(card, "Icon", locked ? "ui/icons/lock" : "ui/icons/car", 14, 16, 64,
             locked ? kit::palette::text_dim : kit::palette::text);
        text(card, "txt_Nombre", locked ? "caption" : "heading", cars[i], 92, 12, 250, 36);
        text(card, "txt_Precio", locked ? "caption" : "value",
             locked ? "Level 12" : "$ " + std::to_string(8 + i * 7) + ",500", 92, 52, 250, 30);
        if (!locked) {
            // Card i gets i + 1 full stars, so the three open cards show one, two and three. The
            // last star ends at 318 + 26 = 344, inside the card's 360.
            for (int star = 0; star < 3; ++star) {
                icon(card, "img_Estrella" + std::to_string(star),
                     star <= i ? "ui/stars/full" : "ui/stars/empty",
                     262.0f + static_cast<float>(star) * 28.0f, 56, 26);
            }
        }
    }

    // Middle bottom: bars and the HUD over a bright sky.
    SceneObject& sky = at(canvas, "img_Cielo", 436, 548, 400, 152);
    // Made without panel(), as its look comes from the fields set here and not from a named style.
    auto& sky_image = sky.add<platform::Image>();
    sky_image.colour = kit::palette::rgb(0x5A8FD8);
    sky_image.bottom_colour = kit::palette::rgb(0xF2D8B8);
    sky_image.corner_radius = kit::metrics::radius_large;
    SceneObject& lap = panel(sky, "pnl_Vuelta", "hud.panel", 16, 14, 150, 70);
    text(lap, "txt_Caption", "hud.caption", "LAP", 12, 4, 126, 24);
    text(lap, "txt_Vuelta", "hud.value", "2/3", 12, 26, 126, 40);
    text(sky, "txt_Tiempo", "hud.value", "00:41.27", 178, 12, 150, 40).get<platform::TextLabel>()->wrap =
        false;
    text(sky, "txt_Aviso", "hud.text", "Checkpoint!", 178, 50, 200, 32);
    SceneObject& track = panel(sky, "bar_Pista", "bar.track", 16, 100, 368, 20);
    SceneObject& fill = panel(track, "bar_Relleno", "bar.fill", 0, 0, 368, 20);
    // The fill keeps the full size of its track, and the amount decides how much of it shows: 0.62
    // of 368 is about 228. Change the amount, not the width, to move the bar.
    fill.get<platform::Image>()->fill_amount = 0.62f;
    button(sky, "btn_Pausa", "button.icon", "", "pause", 346, 16, 44, 44);
    text(sky, "txt_Barra", "hud.caption", "TIME", 16, 122, 200, 26);

    // Right: icons, cups and a modal window.
    SceneObject& icons = panel(canvas, "pnl_Iconos", "panel", 852, 100, 400, 336);
    SceneObject& grid = at(icons, "grd_Iconos", 8, 8, 384, 232);
    // Seven columns of 54 plus the padding take 380 of the 384 width. Four rows take 224 of the
    // 232 height, so 28 icons fit; a 29th would open a fifth row and run into the cups below.
    auto& cells = grid.add<platform::GridLayout>();
    cells.cell_size = {54, 54};
    cells.spacing = {0, 2};
    cells.padding = {2, 2};
    cells.columns = 7;
    for (const std::string& name : kit::icon_names()) {
        SceneObject& cell = at(grid, "ico_" + name, 0, 0, 54, 54);
        icon(cell, "img", "ui/icons/" + name, 9, 4, 36);
        // The caption is wider than its cell, 62 against 54, and starts at -4 so that it stays
        // centred under the icon. Its small size and single line are set after the style to hold
        // longer names.
        auto& caption = *text(cell, "txt", "caption", name, -4, 40, 62, 14).get<platform::TextLabel>();
        caption.font_size = 10;
        caption.wrap = false;
        caption.alignment = platform::TextAnchor::upper_center;
    }
    {
        SceneObject& cups = at(icons, "grp_Copas", 0, 0, 400, 336);
        // The three cups differ in size but stand on one line: 244 + 84, 256 + 72 and 264 + 64 all
        // give 328.
        icon(cups, "img_Oro", "ui/cups/gold", 20, 244, 84);
        icon(cups, "img_Plata", "ui/cups/silver", 104, 256, 72);
        icon(cups, "img_Bronce", "ui/cups/bronze", 176, 264, 64);
        button(cups, "btn_Camara", "button.icon", "", "camera", 262, 262, 52, 52);
        button(cups, "btn_Reset", "button.icon", "", "reset", 326, 262, 52, 52);
    }

    SceneObject& screen = at(canvas, "pnl_Mini", 852, 452, 400, 248);
    auto& mini = screen.add<platform::Image>();
    mini.colour = kit::palette::card_top;
    mini.corner_radius = kit::metrics::radius_large;
    text(screen, "txt_Detras", "body", "Behind the window", 20, 16, 360, 30);
    button(screen, "btn_Detras", "button", "Behind", "", 20, 56, 160, 48);
    SceneObject& backdrop = panel(screen, "img_Fondo", "modal.backdrop", 0, 0, 400, 248);
    // Repeats the corner radius of the screen below, so the backdrop's corners follow the same
    // curve.
    backdrop.get<platform::Image>()->corner_radius = kit::metrics::radius_large;
    // The group sits on the backdrop, so the window and its buttons are inside it, while
    // "btn_Detras" is a sibling and stays outside. That is what keeps keyboard focus within the
    // window.
    backdrop.add<platform::PanelGroup>().modal = true;
    SceneObject& window = panel(backdrop, "pnl_Ventana", "modal.window", 40, 40, 320, 180);
    icon(window, "img_Copa", "ui/cups/gold", 20, 18, 52);
    text(window, "txt_Ganaste", "heading", "You won!", 84, 18, 220, 30);
    text(window, "txt_Premio", "good", "+ $ 1,200", 84, 48, 220, 28);
    // Created before "btn_Seguir" so that it is the window's first button, where the gallery
    // picture expects the focus ring.
    button(window, "btn_Cerrar", "button", "Close", "close", 20, 112, 134, 50);
    button(window, "btn_Seguir", "button.primary", "Next", "arrow.right", 166, 112, 134, 50);
}

}  // namespace gallery
