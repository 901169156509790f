/*
 * Drives a speed bar, a rev bar and three text labels from one car's vehicle, engine and gearbox
 * ports. The start step looks up the test car in the catalogue for its top speed and torque curve;
 * each frame then reads the ports afresh and redraws. A missing car, port or widget is skipped,
 * and the bars borrow their segment arithmetic from obj_IndicadorValores.
 */
#include "race/cls_IndicadorValores_SoloPruebas.h"

#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "race/obj_IndicadorValores.h"
#include "race/vehicle_ports.h"
#include "rules/cls_LogicaNegocio.h"

void cls_IndicadorValores_SoloPruebas::on_start() {
    const auto carros =
        cls_LogicaNegocio::mtd_ObtenerCarros(test_car, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    // The empty list stands in when the catalogue has no match, so front() is never called on an
    // empty result. Without a matching entry the top speed stays 0.
    for (const auto& clave : carros.empty() ? std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>{}
                                            : carros.front().prd_PotenciaAceleracion_Disponibles) {
        if (clave.prd_cod_power == "tres" && clave.prd_id_key == "0") {
            velocidad_maxima_ = std::stoi(clave.prd_kms);
        }
    }
    if (!carros.empty()) {
        const auto g = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(
            carros.front().prd_PotenciaAceleracion_Disponibles, "tres", "tres");
        platform::SceneObject* carro = engine().resolve(g_VehiculoActual);
        platform::SceneObject* motor = carro != nullptr ? carro->find_child("engine") : nullptr;
        if (auto* modelo = motor != nullptr ? motor->get<port::EngineModelPort>() : nullptr) {
            // The letters x, y and z each name one point of the curve, not an axis, and the digits
            // 1 and 2 its two coordinates.
            modelo->set_torque_curve({{g.x1, g.x2}, {g.y1, g.y2}, {g.z1, g.z2}});
        }
    }
    for (auto& s : img_Velocimetro) {
        encender(s.get(), false);
    }
    for (auto& s : img_Rpm) {
        encender(s.get(), false);
    }
}

void cls_IndicadorValores_SoloPruebas::on_update() {
    platform::SceneObject* carro = engine().resolve(g_VehiculoActual);
    if (carro == nullptr) {
        return;
    }
    auto* vehiculo = carro->get<port::VehiclePort>();
    platform::SceneObject* motor_obj = carro->find_child("engine");
    platform::SceneObject* caja_obj = carro->find_child("transmission");
    auto* motor = motor_obj != nullptr ? motor_obj->get<port::EngineModelPort>() : nullptr;
    auto* caja = caja_obj != nullptr ? caja_obj->get<port::GearboxPort>() : nullptr;
    // The factor 3.6 turns metres per second into km/h: 50 becomes 180.
    const float velocidad = vehiculo != nullptr ? vehiculo->speed() * 3.6f : 0.0f;
    const float rpm = motor != nullptr ? motor->feedback_rpm() : 0.0f;
    const int lit =
        obj_IndicadorValores::speed_segments(velocidad, static_cast<float>(velocidad_maxima_));
    // A negative count leaves the bar as it was; a count of 5 lights segments 0 to 4.
    if (lit >= 0) {
        for (std::size_t i = 0; i < 13; ++i) {
            encender(img_Velocimetro[i].get(), static_cast<int>(i) < lit);
        }
    }
    const int rev = obj_IndicadorValores::rev_segments(rpm);
    if (rev >= 0) {
        for (std::size_t i = 0; i < 7; ++i) {
            encender(img_Rpm[i].get(), static_cast<int>(i) < rev);
        }
    }
    char buffer[32];
    if (auto* t = txt_Velocidad.get()) {
        // Rounded and padded to three digits, so 7.4 shows as "007".
        std::snprintf(buffer, sizeof buffer, "%03ld", std::lround(velocidad));
        t->set_text(buffer);
    }
    if (auto* t = txt_TestValorRpm.get()) {
        std::snprintf(buffer, sizeof buffer, "%.0f", rpm);
        t->set_text(buffer);
    }
    // This label shows the gear, not the engine speed, and keeps its last text when the car has no
    // gearbox port.
    if (auto* t = txt_Rpm.get(); t != nullptr && caja != nullptr) {
        t->set_text(obj_IndicadorValores::gear_text(caja->gear()));
    }
}

void cls_IndicadorValores_SoloPruebas::encender(platform::Image* segmento, bool bol_pEncendido) const {
    if (segmento == nullptr) {
        return;
    }
    // Segments stay enabled and change look by taking the picture of the on or off image; if that
    // image is missing, the old picture remains.
    if (auto* imagen = (bol_pEncendido ? sprite_HudBar_on : sprite_HudBar_off).get()) {
        segmento->picture = imagen->picture;
    }
}
