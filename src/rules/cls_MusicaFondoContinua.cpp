/*
 * Keeps a single music object alive: on_create either claims the static slot and starts playback
 * or destroys the newcomer, and the destructor frees the slot.
 */
#include "rules/cls_MusicaFondoContinua.h"

#include "platform/core/scene_object.h"

cls_MusicaFondoContinua* cls_MusicaFondoContinua::g_objInstancia = nullptr;

cls_MusicaFondoContinua::~cls_MusicaFondoContinua() {
    // A rejected copy dies while the slot names another component, so only the holder may clear
    // it.
    if (g_objInstancia == this) {
        g_objInstancia = nullptr;
    }
}

platform::AudioSource* cls_MusicaFondoContinua::audio() const {
    return owner().get<platform::AudioSource>();
}

void cls_MusicaFondoContinua::on_create() {
    if (g_objInstancia != nullptr && &g_objInstancia->owner() != &owner()) {
        owner().destroy();
        return;
    }
    g_objInstancia = this;
    owner().set_survives_scene_load(true);
    // Audio sources do not start by themselves: the instance starts its music once, copies never.
    platform::AudioSource* obj_Audio = audio();
    if (obj_Audio != nullptr && !obj_Audio->clip.empty() && !obj_Audio->is_playing()) {
        obj_Audio->play();
    }
}
