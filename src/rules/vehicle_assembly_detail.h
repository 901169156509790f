#pragma once
// Steps shared by the vehicle builds: finding a template's named children, putting materials on
// renderers, and the paint, glass and rim choice of a car.
#include <string>
#include <string_view>

#include <functional>

#include "data/cls_GeneralDataModel.h"
#include "rules/objeto_escena_ref.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace ensamblado {

// Material paths chosen for one build; an empty path leaves that part as the template has it.
struct cls_MaterialesCarro {
    std::string str_Pintura;
    std::string str_Vidrio;
    std::string str_Rin;
};

// Catalogue car by code; throws std::invalid_argument naming the code when there is none.
cls_GeneralDataModel::cls_Carro mtd_CarroDelCatalogo(std::string_view str_pCod);

// Paint and rim codes: colour 1 and rim 1 of the catalogue row for a lent car, else the player's
// first owned record of the car (std::invalid_argument when the player does not own it).
struct cls_CodigosAspecto {
    std::string str_Color;
    std::string str_Rin;
};
cls_CodigosAspecto mtd_CodigosAspecto(const cls_GeneralDataModel::cls_Carro& obj_pCarro,
                                      bool bol_pCarroAsignado);
cls_CodigosAspecto mtd_CodigosDeFabrica(const cls_GeneralDataModel::cls_Carro& obj_pCarro);

// The paint and glass of the colour and the rim material of the rim, from their catalogues.
cls_MaterialesCarro mtd_MaterialesDe(const cls_CodigosAspecto& obj_pCodigos);

// A child reached by a path of direct-child names ("body/Vidrios"); std::runtime_error naming the
// template root and the path when a step is missing.
platform::SceneObject& mtd_Hijo(platform::SceneObject& obj_pRaiz, std::string_view str_pRuta);

// Loads the material (platform::ResourceError when unknown) and puts it on the object's renderer;
// std::runtime_error when the object has no mesh renderer.
void mtd_PonerMaterial(platform::SceneObject& obj_pObjeto, std::string_view str_pMaterial);
// The same on every direct child of the object.
void mtd_PonerMaterialEnHijos(platform::SceneObject& obj_pGrupo, std::string_view str_pMaterial);
// The material of the shadow projector at "body/BlobShadowProjector".
void mtd_PonerMaterialSombra(platform::SceneObject& obj_pCarro);

// Checks that the template exists, destroys what the reference holds (nothing when it is gone),
// instantiates the template at the marker's world pose, dresses it and stores it in the
// reference. When dressing throws, the new object is destroyed again, the reference is cleared
// and the error goes on.
platform::SceneObject& mtd_ReemplazarPorPlantilla(
    obj_ObjetoEscenaRef& obj_pRef, platform::SceneObject& obj_pMarcador, std::string_view str_pPlantilla,
    const std::function<void(platform::SceneObject&)>& fn_pVestir);

}  // namespace ensamblado
