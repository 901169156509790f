// The showroom models of the menus and the body-kit preview.
#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_detail.h"

using namespace ensamblado;

namespace {

void mtd_ArmarModeloFoto(obj_ObjetoEscenaRef& obj_pCarro, platform::SceneObject& obj_pMarcador,
                         const std::string& str_pPlantilla, const cls_MaterialesCarro& obj_pMateriales) {
    mtd_ReemplazarPorPlantilla(
        obj_pCarro, obj_pMarcador, str_pPlantilla, [&](platform::SceneObject& obj_pNuevo) {
            platform::SceneObject& obj_Carroceria = mtd_Hijo(obj_pNuevo, "body");
            if (!obj_pMateriales.str_Pintura.empty()) {
                mtd_PonerMaterial(obj_Carroceria, obj_pMateriales.str_Pintura);
            }
            if (!obj_pMateriales.str_Rin.empty()) {
                for (const char* str_Rin : {"rim_1", "rim_2", "rim_3", "rim_4"}) {
                    platform::SceneObject& obj_Rin = mtd_Hijo(obj_Carroceria, str_Rin);
                    mtd_PonerMaterial(obj_Rin, obj_pMateriales.str_Rin);
                    mtd_PonerMaterial(mtd_Hijo(obj_Rin, "tire"), obj_pMateriales.str_Rin);
                }
                if (!obj_pMateriales.str_Vidrio.empty()) {
                    mtd_PonerMaterialEnHijos(mtd_Hijo(obj_Carroceria, "Vidrios"), obj_pMateriales.str_Vidrio);
                }
                if (!obj_pMateriales.str_Pintura.empty()) {
                    mtd_PonerMaterialEnHijos(mtd_Hijo(obj_Carroceria, "StopLights"),
                                             obj_pMateriales.str_Pintura);
                }
            }
            mtd_PonerMaterialSombra(obj_pNuevo);
            obj_pNuevo.rename(std::string(cls_LogicaNegocio::g_str_NombreVehiculo));
        });
}

}  // namespace

void cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(
    obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
    std::string_view str_pCodCarroSeleccionado, bool bol_pCarroAsignado) {
    const cls_GeneralDataModel::cls_Carro obj_Carro = mtd_CarroDelCatalogo(str_pCodCarroSeleccionado);
    mtd_ArmarModeloFoto(obj_pCarroSeleccionado, obj_pPosicionCarroShow, obj_Carro.prd_PathCarrosFotos,
                        mtd_MaterialesDe(mtd_CodigosAspecto(obj_Carro, bol_pCarroAsignado)));
}

void cls_LogicaNegocio::mtd_CargarCarroSeleccionado_MercadoCarro(
    obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
    const cls_GeneralDataModel::cls_Carro& obj_pDatosCarro) {
    const cls_GeneralDataModel::cls_Carro obj_Carro = mtd_CarroDelCatalogo(obj_pDatosCarro.prd_cod);
    mtd_ArmarModeloFoto(obj_pCarroSeleccionado, obj_pPosicionCarroShow, obj_Carro.prd_PathCarrosFotos,
                        mtd_MaterialesDe(mtd_CodigosDeFabrica(obj_pDatosCarro)));
}

void cls_LogicaNegocio::mtd_CargarKitCarroceria(obj_ObjetoEscenaRef& obj_pKitCarroceria,
                                                           platform::SceneObject& obj_pPosicionCarroShow,
                                                           std::string_view str_pCodCarroSeleccionado) {
    platform::Engine& obj_Motor = obj_pPosicionCarroShow.engine();
    if (platform::SceneObject* obj_Anterior = mtd_ObjetoDeRef(obj_Motor, obj_pKitCarroceria)) {
        obj_Anterior->destroy();
    }
    const auto lst_Kits = cls_LogicaNegocio::mtd_Obtener_KitCarroceria(
        str_pCodCarroSeleccionado, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    // The placeholder row has no template: there is nothing to show, as with an empty result.
    if (lst_Kits.empty() || lst_Kits.front().prd_cod == "-") {
        return;
    }
    mtd_ReemplazarPorPlantilla(obj_pKitCarroceria, obj_pPosicionCarroShow,
                               lst_Kits.front().prd_PrefabPathResource_Carroceria,
                               [](platform::SceneObject&) {});
}
