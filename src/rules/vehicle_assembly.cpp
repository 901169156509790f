// The drivable car of a race.
#include <array>
#include <stdexcept>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_detail.h"
#include "rules/vehicle_assembly_parts.h"

using namespace assembly;
using Marca = cls_LogicaNegocio::enum_TipoMarcaNeumatico;

namespace {

// The order the wheels are dressed in.
constexpr std::array<std::string_view, 4> kSuspensiones = {"suspensionFL", "suspensionRR", "suspensionFR",
                                                           "suspensionRL"};
// Children of the car root that carry an AudioSource. The engine is not listed because it has an
// EngineSound component and is silenced by its volume.
constexpr std::array<std::string_view, 4> kSonidos = {"tirescreech", "wheelsnd", "crashsnd", "boostsnd"};
// Switched off as the last step of the build. Both must exist in the template, or child throws and
// the new car is thrown away.
constexpr std::array<std::string_view, 2> kCamaras = {"Camara_Front", "Camara_Back"};

// The mark materials in the order of the ground's mark kinds; the table is filled at start-up.
std::vector<std::string> tyre_mark_materials(platform::Engine& obj_pMotor) {
    std::vector<std::string> lst_Materiales;
    // The position in the returned list is the meaning of an entry: 0 is Tire_Mark, 1 Tire_Mud, 2
    // Tire_Dirt and 3 Tire_Ice. Reordering this list would put the wrong mark on a ground.
    for (Marca enum_Marca : {Marca::Tire_Mark, Marca::Tire_Mud, Marca::Tire_Dirt, Marca::Tire_Ice}) {
        // Uses find and not operator[], which would add an empty path for a missing kind and hide
        // that the table was not filled.
        const auto it = cls_LogicaNegocio::g_TipoMarcaNeumatico.find(enum_Marca);
        if (it == cls_LogicaNegocio::g_TipoMarcaNeumatico.end()) {
            throw std::logic_error("vehicle assembly: g_TipoMarcaNeumatico has no entry for mark kind " +
                                   std::to_string(static_cast<int>(enum_Marca)) +
                                   "; mtd_Inicio_CargaInfoUsuario fills it");
        }
        // The result is dropped on purpose: the call makes an unknown path fail now, while the old
        // car is still in place.
        obj_pMotor.resources().material(it->second);
        lst_Materiales.push_back(it->second);
    }
    return lst_Materiales;
}

// Works in three passes over the wheels: rims, tyres, then mark materials. Rim and tyre share one
// material. A missing part throws midway and leaves the car half dressed, which is acceptable
// because replace_with_template then destroys it.
void dress_wheels(platform::SceneObject& obj_pCarro, const std::string& str_pRin,
                      const std::vector<std::string>& lst_pMarcas) {
    for (std::string_view str_Suspension : kSuspensiones) {
        platform::SceneObject& obj_Rueda = child(obj_pCarro, std::string(str_Suspension) + "/wheel");
        set_material(child(obj_Rueda, "rim"), str_pRin);
    }
    for (std::string_view str_Suspension : kSuspensiones) {
        set_material(child(obj_pCarro, std::string(str_Suspension) + "/wheel/rim/tire"), str_pRin);
    }
    for (std::string_view str_Suspension : kSuspensiones) {
        platform::SceneObject& obj_Rueda = child(obj_pCarro, std::string(str_Suspension) + "/wheel");
        auto* obj_Marcas = obj_Rueda.get<platform::TyreMarkComponent>();
        if (obj_Marcas == nullptr) {
            throw std::runtime_error("vehicle assembly: \"" + obj_Rueda.path() +
                                     "\" has no tyre-mark component");
        }
        // The whole list goes to each wheel, since a wheel can roll over any of the ground kinds.
        obj_Marcas->mark_materials = lst_pMarcas;
    }
}

// Leaves the car silent through two different switches, a zero volume for the engine and a mute
// flag for the other sounds. Code that gives the car its sound back has to undo both.
void mute_sounds(platform::SceneObject& obj_pCarro) {
    platform::SceneObject& obj_Motor = child(obj_pCarro, "Engine_Sound");
    auto* obj_Sonido = obj_Motor.get<platform::EngineSound>();
    if (obj_Sonido == nullptr) {
        throw std::runtime_error("vehicle assembly: \"" + obj_Motor.path() +
                                 "\" has no engine-sound component");
    }
    obj_Sonido->master_volume = 0.0f;
    for (std::string_view str_Nombre : kSonidos) {
        platform::SceneObject& obj_Objeto = child(obj_pCarro, str_Nombre);
        auto* obj_Audio = obj_Objeto.get<platform::AudioSource>();
        if (obj_Audio == nullptr) {
            throw std::runtime_error("vehicle assembly: \"" + obj_Objeto.path() + "\" has no audio source");
        }
        obj_Audio->mute = true;
    }
}

}  // namespace

// Choices that can fail without the template are made first: car, look codes, materials and mark
// materials. An exception from one of them leaves the previous car and the reference as they were.
// After that, replace_with_template does the swap and calls the lambda to dress the new object.
void cls_LogicaNegocio::mtd_CargarCarroSeleccionado(obj_ObjetoEscenaRef& obj_pCarroSeleccionado,
                                                    platform::SceneObject& obj_pPosicionCarroShow,
                                                    std::string_view str_pCodCarroSeleccionado,
                                                    bool bol_pCarroAsignado) {
    const cls_GeneralDataModel::cls_Carro obj_Carro = catalogue_car(str_pCodCarroSeleccionado);
    const CarMaterials obj_Materiales =
        materials_of(look_codes(obj_Carro, bol_pCarroAsignado));
    platform::Engine& obj_Motor = obj_pPosicionCarroShow.engine();
    // The marks are needed only by dress_wheels, which runs only with a rim material. Without one,
    // g_TipoMarcaNeumatico is not consulted and need not be filled.
    const std::vector<std::string> lst_Marcas =
        obj_Materiales.str_Rin.empty() ? std::vector<std::string>{} : tyre_mark_materials(obj_Motor);

    // Capturing by reference is fine here because the lambda is called before
    // replace_with_template returns and is not kept.
    replace_with_template(
        obj_pCarroSeleccionado, obj_pPosicionCarroShow, obj_Carro.prd_PrefabPathResource_Carroceria,
        [&](platform::SceneObject& obj_pNuevo) {
            platform::SceneObject& obj_Carroceria = child(obj_pNuevo, "body");
            if (!obj_Materiales.str_Pintura.empty()) {
                set_material(obj_Carroceria, obj_Materiales.str_Pintura);
            }
            // The rim material also decides about glass and stop lights. With a paint but no rim
            // material, the body is painted while "Vidrios" and "StopLights" stay as the template
            // has them.
            if (!obj_Materiales.str_Rin.empty()) {
                dress_wheels(obj_pNuevo, obj_Materiales.str_Rin, lst_Marcas);
                // A colour without a glass or paint path (the "-" placeholder) keeps the template's.
                if (!obj_Materiales.str_Vidrio.empty()) {
                    set_material_in_children(child(obj_Carroceria, "Vidrios"), obj_Materiales.str_Vidrio);
                }
                if (!obj_Materiales.str_Pintura.empty()) {
                    set_material_in_children(child(obj_Carroceria, "StopLights"),
                                             obj_Materiales.str_Pintura);
                }
            }
            // From here on the steps do not depend on the chosen look, so they also apply to a car
            // that keeps the template's materials.
            set_shadow_material(obj_pNuevo);
            mute_sounds(obj_pNuevo);
            obj_pNuevo.rename(std::string(vehicle_name));
            for (std::string_view str_Camara : kCamaras) {
                child(obj_pNuevo, str_Camara).set_active(false);
            }
        });
}
