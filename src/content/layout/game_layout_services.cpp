#include "content/layout/screen_layout.h"

#if __has_include("content/ui_kit/ui_kit.h")
#include "content/ui_kit/ui_kit.h"
#define CIRCUITO_HAS_UI_KIT 1
#endif

namespace content {

LayoutServices game_layout_services(const platform::BehaviourTypes& types) {
    LayoutServices services;
    services.types = &types;
#ifdef CIRCUITO_HAS_UI_KIT
    services.apply_style = [](platform::SceneObject& o, std::string_view style) {
        return ui_kit::apply_style(o, style);
    };
#else
    // Until the UI kit lands every style name passes and nothing is styled.
    services.apply_style = [](platform::SceneObject&, std::string_view) { return true; };
#endif
    return services;
}

}  // namespace content
