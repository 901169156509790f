/*
 * Builds a widget tree for a playing advert and keeps it in step with the ads SDK. attach finds or
 * makes the root object, and build hangs everything visible under one child, Screen, which starts
 * inactive. on_update then asks the SDK whether an advert is playing, refreshes the countdown and
 * switches Screen to match. The close button and the Back key only tell the SDK to dismiss; the
 * screen goes down once on_update finds no advert reported.
 */
#include "platform/ads/advert_view.h"

#include <cmath>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/advert_picture.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

constexpr glm::vec4 kInk{0.97f, 0.97f, 1.0f, 1.0f};
constexpr glm::vec4 kBand{0.03f, 0.02f, 0.08f, 0.78f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.25f, 1.0f};

// Anchors here run from {0, 0} at the top left to {1, 1} at the bottom right, so an object
// anchored to the right edge needs a negative x to move inwards, as Countdown does with -40.
SceneObject& child(Engine& engine, SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size) {
    SceneObject& o = engine.create_object(name, &parent);
    auto& rect = o.add<RectTransform>();
    rect.set_fixed(anchor, pos, size);
    rect.pivot = anchor;  // `pos` runs from the anchored corner or edge
    return o;
}

// Returns the label so that a caller can change what is set here, as the badge does with its
// shadow.
TextLabel& label(SceneObject& o, std::string text, int size, glm::vec4 colour, TextAnchor align, bool bold) {
    auto& l = o.add<TextLabel>(std::move(text));
    l.font_size = size;
    l.colour = colour;
    l.alignment = align;
    l.bold = bold;
    l.shadow = DropShadow{{0.0f, 0.0f, 0.0f, 0.6f}, {0.0f, 2.0f}, 4.0f};
    return l;
}

}  // namespace

AdvertView& AdvertView::attach(Engine& engine) {
    for (const auto& root : engine.scene().roots()) {
        // A destroyed root can still be listed; its view must not be handed out again.
        if (root->name() == kObjectName && !root->is_destroyed()) {
            if (auto* view = root->get<AdvertView>()) {
                return *view;
            }
        }
    }
    // The poster is drawn only while the resources lack it, so a later scene's view reuses the
    // picture.
    if (!engine.resources().has_picture(kOfflineAdvertPicture)) {
        engine.resources().add_picture(kOfflineAdvertPicture, make_advert_picture(1280, 720));
    }
    SceneObject& root = engine.create_object(kObjectName);
    auto& view = root.add<AdvertView>();
    // build runs after the add because it needs the component's owner and engine.
    view.build();
    return view;
}

void AdvertView::build() {
    Engine& e = engine();
    SceneObject& root = owner();
    root.add<Canvas>().sort_order = kSortOrder;

    SceneObject& screen = e.create_object("Screen", &root);
    screen.add<RectTransform>().set_stretch();
    screen.add<PanelGroup>().modal = true;
    // The backdrop takes every click that misses the close button.
    screen.add<Image>().colour = {0.0f, 0.0f, 0.0f, 1.0f};
    // Kept as a handle and resolved on every use, so a screen that is gone reads as null instead
    // of leaving a dangling pointer.
    screen_ = screen.handle();

    SceneObject& poster = e.create_object("Poster", &screen);
    poster.add<RectTransform>().set_stretch();
    auto& picture = poster.add<Image>(kOfflineAdvertPicture);
    picture.raycast_target = false;

    SceneObject& badge = child(e, screen, "Badge", {0.0f, 0.0f}, {28.0f, 24.0f}, {64.0f, 34.0f});
    auto& badge_back = badge.add<Image>();
    badge_back.colour = kGold;
    badge_back.corner_radius = 6.0f;
    badge_back.raycast_target = false;
    SceneObject& badge_text = e.create_object("Text", &badge);
    badge_text.add<RectTransform>().set_stretch();
    label(badge_text, "Ad", 20, {0.08f, 0.05f, 0.12f, 1.0f}, TextAnchor::middle_center, true).shadow = {};

    label(child(e, screen, "Headline", {0.5f, 0.0f}, {0.0f, 24.0f}, {1100.0f, 96.0f}), "TURBO TYRES", 72,
          kInk, TextAnchor::middle_center, true);
    label(child(e, screen, "Tagline", {0.5f, 0.0f}, {0.0f, 124.0f}, {1100.0f, 44.0f}),
          "Grip for every corner of every circuit.", 30, kInk, TextAnchor::middle_center, false);

    SceneObject& band = e.create_object("Band", &screen);
    auto& band_rect = band.add<RectTransform>();
    band_rect.anchor_min = {0.0f, 1.0f};
    band_rect.anchor_max = {1.0f, 1.0f};
    band_rect.pivot = {0.5f, 1.0f};
    // The anchors already span the full width, so the 0 adds nothing to it; 84 is the height,
    // rising from the bottom edge.
    band_rect.size_delta = {0.0f, 84.0f};
    auto& band_back = band.add<Image>();
    band_back.colour = kBand;
    band_back.raycast_target = false;
    label(child(e, band, "Sponsor", {0.0f, 0.5f}, {40.0f, 0.0f}, {700.0f, 50.0f}),
          "Sponsored video  -  watch to the end for your reward", 24, kInk, TextAnchor::middle_left, false);
    auto& countdown = label(child(e, band, "Countdown", {1.0f, 0.5f}, {-40.0f, 0.0f}, {360.0f, 56.0f}),
                            countdown_text(0), 34, kGold, TextAnchor::middle_right, true);
    // Digits of equal width keep the right-aligned text from shifting as the number changes.
    countdown.tabular_numbers = true;
    countdown_ = ComponentRef<TextLabel>(&countdown);

    SceneObject& close = child(e, screen, "btn_Close", {1.0f, 0.0f}, {-24.0f, 24.0f}, {60.0f, 60.0f});
    auto& close_back = close.add<Image>();
    close_back.colour = {0.05f, 0.03f, 0.10f, 0.85f};
    close_back.corner_radius = 30.0f;
    close_back.border_width = 2.0f;
    close_back.border_colour = kInk;
    auto& button = close.add<Button>([this] { engine().services().ads().dismiss_playing(); });
    button.look.fill = StateColours::all({0.05f, 0.03f, 0.10f, 0.85f});
    button.look.fill->by_state[static_cast<std::size_t>(WidgetState::hovered)] = {0.35f, 0.10f, 0.30f, 0.95f};
    button.look.fill->by_state[static_cast<std::size_t>(WidgetState::pressed)] = {0.55f, 0.15f, 0.40f, 1.0f};
    SceneObject& cross = e.create_object("Text", &close);
    cross.add<RectTransform>().set_stretch();
    label(cross, "X", 30, kInk, TextAnchor::middle_center, true);

    screen.set_active(false);
}

std::string AdvertView::countdown_text(float seconds_left) {
    // Rounded up, so 2.1 reads as 3 and 0 appears only when no time is left; negative time counts
    // as 0.
    const int whole = static_cast<int>(std::ceil(std::max(seconds_left, 0.0f)));
    return "Reward in " + std::to_string(whole) + " s";
}

bool AdvertView::showing() const {
    const SceneObject* screen = engine().resolve(screen_);
    return screen != nullptr && screen->active_self();
}

void AdvertView::on_update() {
    SceneObject* screen = engine().resolve(screen_);
    if (screen == nullptr) {
        return;
    }
    AdsSdk& ads = engine().services().ads();
    // A snapshot taken before any dismissal below, so this update still treats the advert as up
    // and a later one hides the screen.
    const auto playing = ads.advert_screen();
    if (playing && engine().input().back_pressed()) {
        ads.dismiss_playing();
    }
    if (playing) {
        if (TextLabel* text = countdown_.get()) {
            text->set_text(countdown_text(playing->seconds_left));
        }
    }
    if (screen->active_self() != playing.has_value()) {
        screen->set_active(playing.has_value());
    }
}

}  // namespace platform
