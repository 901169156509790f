/*
 * Smooths the frame duration every update and draws it as text over the screen; the rate is worked
 * out from the smoothed duration.
 */
#include "frontend/presentation/cls_MostrarFPS.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/format/culture.h"

void cls_MostrarFPS::on_update() {
    // Moves a tenth of the way to the latest frame: 0.020 s followed by a 0.030 s frame gives
    // 0.021 s.
    deltaTime += (engine().clock().delta() - deltaTime) * 0.1f;
}

std::string cls_MostrarFPS::text() const {
    const platform::Culture& cultura = engine().services().culture();
    const double fps = 1.0 / static_cast<double>(deltaTime);
    // While paused the smoothed duration decays towards 0; the rate then has no finite value.
    const std::string str_Fps = std::isfinite(fps) ? cultura.format_custom(fps, "0.") : "Infinity";
    return cultura.format_custom(static_cast<double>(deltaTime) * 1000.0, "0.0") + " ms (" + str_Fps +
           " fps)";
}

void cls_MostrarFPS::on_gui() {
    const platform::Screen& pantalla = engine().services().screen();
    // Multiplied before the integer division; a 1080 pixel screen gives 72.
    const int h = pantalla.height() * 2 / 30;
    platform::GuiStyle estilo;
    estilo.alignment = platform::TextAnchor::upper_left;
    estilo.font_size = h;
    estilo.colour = color;
    engine().gui().label({0.0f, 0.0f, static_cast<float>(pantalla.width()), static_cast<float>(h)},
                         text(), estilo);
}
