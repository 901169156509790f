// The showroom models of the menus and the body-kit preview.
#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_detail.h"

using namespace assembly;

namespace {

// Dresses a model whose wheels are built differently from the drivable car's: the rims are
// children of the body, as in "body/rim_1/tire", and there is no suspension level. It sets up no
// tyre marks, sounds or cameras, so a photo template need not have them.
void build_photo_model(obj_ObjetoEscenaRef& obj_pCarro, platform::SceneObject& obj_pMarcador,
                         const std::string& str_pPlantilla, const CarMaterials& obj_pMateriales) {
    replace_with_template(
        obj_pCarro, obj_pMarcador, str_pPlantilla, [&](platform::SceneObject& obj_pNuevo) {
            platform::SceneObject& obj_Carroceria = child(obj_pNuevo, "body");
            if (!obj_pMateriales.str_Pintura.empty()) {
                set_material(obj_Carroceria, obj_pMateriales.str_Pintura);
            }
            // As for the drivable car, glass and stop lights are touched only when there is a rim
            // material.
            if (!obj_pMateriales.str_Rin.empty()) {
                for (const char* str_Rin : {"rim_1", "rim_2", "rim_3", "rim_4"}) {
                    platform::SceneObject& obj_Rin = child(obj_Carroceria, str_Rin);
                    set_material(obj_Rin, obj_pMateriales.str_Rin);
                    // The tyre takes the rim's material, so one material has to cover both.
                    set_material(child(obj_Rin, "tire"), obj_pMateriales.str_Rin);
                }
                if (!obj_pMateriales.str_Vidrio.empty()) {
                    set_material_in_children(child(obj_Carroceria, "Vidrios"), obj_pMateriales.str_Vidrio);
                }
                if (!obj_pMateriales.str_Pintura.empty()) {
                    set_material_in_children(child(obj_Carroceria, "StopLights"),
                                             obj_pMateriales.str_Pintura);
                }
            }
            set_shadow_material(obj_pNuevo);
            obj_pNuevo.rename(std::string(cls_LogicaNegocio::vehicle_name));
        });
}

}  // namespace

// Same car and look choice as mtd_CargarCarroSeleccionado, but with the photo template. The
// materials are worked out before build_photo_model starts, so an unknown or unowned car throws
// while the old model still stands.
void cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(
    obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
    std::string_view str_pCodCarroSeleccionado, bool bol_pCarroAsignado) {
    const cls_GeneralDataModel::cls_Carro obj_Carro = catalogue_car(str_pCodCarroSeleccionado);
    build_photo_model(obj_pCarroSeleccionado, obj_pPosicionCarroShow, obj_Carro.prd_PathCarrosFotos,
                        materials_of(look_codes(obj_Carro, bol_pCarroAsignado)));
}

void cls_LogicaNegocio::mtd_CargarCarroSeleccionado_MercadoCarro(
    obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
    const cls_GeneralDataModel::cls_Carro& obj_pDatosCarro) {
    // The row is read again by its code for the template path, while colour and rim come from slot
    // 1 of the record passed in. Ownership is not checked, so cars the player does not have can be
    // shown.
    const cls_GeneralDataModel::cls_Carro obj_Carro = catalogue_car(obj_pDatosCarro.prd_cod);
    build_photo_model(obj_pCarroSeleccionado, obj_pPosicionCarroShow, obj_Carro.prd_PathCarrosFotos,
                        materials_of(factory_look_codes(obj_pDatosCarro)));
}

// Unlike the car builders, this accepts a code without a kit: the old kit disappears and no
// exception is thrown.
void cls_LogicaNegocio::mtd_CargarKitCarroceria(obj_ObjetoEscenaRef& obj_pKitCarroceria,
                                                           platform::SceneObject& obj_pPosicionCarroShow,
                                                           std::string_view str_pCodCarroSeleccionado) {
    platform::Engine& obj_Motor = obj_pPosicionCarroShow.engine();
    // Removed before the search because the early return below skips replace_with_template, which
    // would otherwise do it. Without this, the kit of the previous car would stay on show.
    if (platform::SceneObject* obj_Anterior = object_of_ref(obj_Motor, obj_pKitCarroceria)) {
        obj_Anterior->destroy();
    }
    const auto lst_Kits = cls_LogicaNegocio::mtd_Obtener_KitCarroceria(
        str_pCodCarroSeleccionado, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    // The placeholder row has no template: there is nothing to show, as with an empty result.
    if (lst_Kits.empty() || lst_Kits.front().prd_cod == "-") {
        return;
    }
    // The first kit found is shown. The empty callback keeps the template's own materials, since a
    // kit has no colour or rim choice here.
    replace_with_template(obj_pKitCarroceria, obj_pPosicionCarroShow,
                               lst_Kits.front().prd_PrefabPathResource_Carroceria,
                               [](platform::SceneObject&) {});
}
