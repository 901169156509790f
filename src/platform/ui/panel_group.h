#pragma once
// Opacity and interactivity for a whole subtree of widgets (fades, modal windows).
#include "platform/core/component.h"

namespace platform {

class SceneObject;

class PanelGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
    // Stops the groups above from counting for this subtree.
    bool ignore_parent_groups = false;
    // A modal window: while it is active, clicks and the focus reach only this subtree and what
    // is drawn over it; everything behind it is out of reach.
    bool modal = false;
};

// What the groups from an object up to its canvas amount to.
struct PanelGroupEffect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
};
PanelGroupEffect panel_group_effect(const SceneObject& object);

}  // namespace platform
