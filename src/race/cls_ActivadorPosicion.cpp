/*
 * Turns a car's entry into a numbered trigger into a progress record handed to cls_Pocicionometro,
 * and watches the player's direction. The entering object's name picks the car; the player's
 * entries first pass the direction check, and a wrong-way one never reaches the record. The
 * previous trigger and the half-way flag are static, so the triggers of a track share them and
 * cls_ActivadorTimer reads them to judge a lap.
 */
#include "race/cls_ActivadorPosicion.h"

#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "race/cls_ActivadorTimer.h"
#include "race/time_formats.h"
#include "race/race_names.h"

namespace {

// Accepts digits alone: "12" gives 12, while an empty name or "P3" throws with the trigger's path.
int numero_del_activador(const platform::SceneObject& activador) {
    const std::string& nombre = activador.name();
    if (nombre.empty() || nombre.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("position trigger \"" + activador.path() +
                                    "\" must be named by its number (\"1\", \"2\", ...)");
    }
    return std::stoi(nombre);
}

}  // namespace

void cls_ActivadorPosicion::on_start() {
    g_obj_DataPositionTable_User = std::make_shared<cls_Pocicionometro::Cls_DataPositionTable>();
    g_obj_DataPositionTable_Bot_1 = std::make_shared<cls_Pocicionometro::Cls_DataPositionTable>();
    g_obj_DataPositionTable_Bot_2 = std::make_shared<cls_Pocicionometro::Cls_DataPositionTable>();
    g_obj_DataPositionTable_Bot_3 = std::make_shared<cls_Pocicionometro::Cls_DataPositionTable>();
    if (auto* panel = engine().resolve(g_pnlSentidoContrario)) {
        panel->set_active(true);
    }
    if (auto* imagen = g_obj_ImgWrongWay.get()) {
        imagen->set_enabled(false);
    }
    g_int_PosicionAnterior = 0;
    g_int_PosicionActual = 0;
    // The per-trigger setting is copied to a static because cls_ActivadorTimer compares against it
    // without a trigger instance.
    g_int_ValorMaxActPos = g_int_ValorMaxActivadorPosicion;
    g_bool_MitadPositionAlcanzada = false;
}

void cls_ActivadorPosicion::on_trigger_enter(platform::SceneObject& other) {
    const std::string nombre = time_formats::trimmed(other.name());
    const int carro = race_names::car_index(nombre);
    if (carro < 0) {
        return;
    }
    const int id = numero_del_activador(owner());
    // Half-way is marked in either direction, but a wrong-way entry returns before the player's
    // record changes.
    if (carro == 0 && mtd_DetectarSentidoContrario(id)) {
        if (id == g_int_ValorMidadActivadorPosicion) {
            g_bool_MitadPositionAlcanzada = true;
        }
        return;
    }
    // The order must match the indices of race_names::car_index, with the player at 0.
    const cls_Pocicionometro::RegistroPosicion* registros[] = {
        &g_obj_DataPositionTable_User, &g_obj_DataPositionTable_Bot_1, &g_obj_DataPositionTable_Bot_2,
        &g_obj_DataPositionTable_Bot_3};
    const cls_Pocicionometro::RegistroPosicion& registro = *registros[carro];
    if (registro) {
        registro->prd_IdActivator = id;
        registro->prd_IdCarro = nombre;
        registro->prd_Vuelta = cls_ActivadorTimer::g_dic_VueltasDeCarros[nombre];
        registro->prd_Tiempo = cls_ActivadorTimer::g_int_TiempoActual_EnValorEntero;
        registro->race_clock_time = cls_ActivadorTimer::race_time;
        cls_Pocicionometro::mtd_GuardarRegPosition(registro);
    }
    if (carro == 0 && id == g_int_ValorMidadActivadorPosicion) {
        g_bool_MitadPositionAlcanzada = true;
    }
}

bool cls_ActivadorPosicion::mtd_DetectarSentidoContrario(int int_pIdActivador) {
    g_int_PosicionActual = int_pIdActivador;
    const int anterior = g_int_PosicionAnterior;
    const int maximo = g_int_ValorMaxActivadorPosicion;
    bool contrario = false;
    // The numbers wrap at the finish line: with a maximum of 12, going from 12 to 1 is forward and
    // from 1 to 12 is backward, as is 5 to 4. Entering the same trigger again leaves the warning
    // image as it was and returns false.
    if (int_pIdActivador < anterior) {
        contrario = !(int_pIdActivador == 1 && anterior == maximo);
        mostrar_sentido_contrario(contrario);
    } else if (int_pIdActivador > anterior) {
        contrario = anterior == 1 && int_pIdActivador == maximo;
        mostrar_sentido_contrario(contrario);
    }
    g_int_PosicionAnterior = g_int_PosicionActual;
    return contrario;
}

void cls_ActivadorPosicion::mostrar_sentido_contrario(bool bol_pMostrar) {
    if (auto* imagen = g_obj_ImgWrongWay.get()) {
        imagen->set_enabled(bol_pMostrar);
    }
}
