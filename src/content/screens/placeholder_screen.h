#pragma once
// The controller of a screen that is not built yet: its Back button returns to the main screen
// (and quits from the main screen). As the first scene it runs the game's start-up, as the real
// main screen does when its objects are created.
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"

namespace content {

class PlaceholderScreen : public platform::Behaviour {
  public:
    static void bindings(platform::Bindings<PlaceholderScreen>& b) { b.operation("back", &PlaceholderScreen::back); }

    void on_create() override;
    void back();
};

}  // namespace content
