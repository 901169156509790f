#pragma once
// The offline advert's screen: while the stand-in SDK plays an advert, a full-screen poster with
// a countdown and a close button covers the scene on a canvas above every other and takes the
// player's input (clicks, focus, the Back key) from what is behind it. The close button and the
// Back key close the advert early, without its reward. Built of ordinary widgets, so each backend
// draws it as it draws the rest of the UI.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"
#include "platform/ui/text_label.h"

namespace platform {

class Engine;

class AdvertView : public Behaviour {
  public:
    static constexpr const char* kObjectName = "AdvertView";
    static constexpr int kSortOrder = 32000;

    // The view of the loaded scene, made when the scene has none yet. It goes with the scene, as
    // the adverts of the screens do.
    static AdvertView& attach(Engine& engine);

    // The countdown's text for the seconds left: "Reward in 3 s".
    static std::string countdown_text(float seconds_left);

    void on_update() override;

    // Whether the advert's screen is up.
    bool showing() const;

  private:
    void build();

    ObjectHandle screen_;
    ComponentRef<TextLabel> countdown_;
};

}  // namespace platform
