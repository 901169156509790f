/*
 * Folds the panel groups on an object and its ancestors into one effect. Alphas multiply (0.5
 * inside 0.5 gives 0.25), and a single false flag wins.
 */
#include "platform/ui/panel_group.h"

#include "platform/core/scene_object.h"

namespace platform {

PanelGroupEffect panel_group_effect(const SceneObject& object) {
    PanelGroupEffect effect;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (const PanelGroup* group : o->get_all<PanelGroup>()) {
            // A disabled group neither contributes nor stops the walk.
            if (!group->enabled()) {
                continue;
            }
            effect.alpha *= group->alpha;
            effect.interactable = effect.interactable && group->interactable;
            effect.blocks_raycasts = effect.blocks_raycasts && group->blocks_raycasts;
            stop = stop || group->ignore_parent_groups;
        }
        // Tested after the inner loop, so other groups on this same object still count.
        if (stop) {
            break;
        }
    }
    return effect;
}

}  // namespace platform
