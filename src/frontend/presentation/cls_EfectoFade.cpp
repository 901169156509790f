/*
 * Lowers a panel group's alpha a little each frame in a routine, after checking in the caller that
 * the group exists.
 */
#include "frontend/presentation/cls_EfectoFade.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/ui/panel_group.h"

void cls_EfectoFade::mtd_FadePantalla() {
    if (owner().get<platform::PanelGroup>() == nullptr) {
        throw std::runtime_error("cls_EfectoFade on \"" + owner().path() +
                                 "\" needs a panel group on its object");
    }
    start_routine(DoFade());
}

platform::Routine cls_EfectoFade::DoFade() {
    // Looked up every frame: the group may be removed while the fade runs.
    platform::ComponentRef<platform::PanelGroup> grupo(owner().get<platform::PanelGroup>());
    while (grupo && grupo->alpha > 0.0f) {
        grupo->alpha -= engine().clock().delta() * 0.5f;
        co_await platform::next_frame();
    }
    // The loop also ends when the group has gone, so it is tested again before the write.
    if (grupo) {
        grupo->interactable = false;
    }
}
