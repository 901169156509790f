#pragma once
// Steps shared by the vehicle builds: finding a template's named children, putting materials on
// renderers, and the paint, glass and rim choice of a car.
#include <string>
#include <string_view>

#include <functional>

#include "data/cls_GeneralDataModel.h"
#include "rules/scene_object_ref.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace assembly {

// Material paths chosen for one build; an empty path leaves that part as the template has it.
struct CarMaterials {
    std::string str_Pintura;
    std::string str_Vidrio;
    std::string str_Rin;
};

// Catalogue car by code; throws std::invalid_argument naming the code when there is none.
cls_GeneralDataModel::cls_Carro catalogue_car(std::string_view str_pCod);

// Paint and rim codes: colour 1 and rim 1 of the catalogue row for a lent car, else the player's
// first owned record of the car (std::invalid_argument when the player does not own it).
struct LookCodes {
    std::string str_Color;
    std::string str_Rin;
};
LookCodes look_codes(const cls_GeneralDataModel::cls_Carro& obj_pCarro,
                                      bool bol_pCarroAsignado);
LookCodes factory_look_codes(const cls_GeneralDataModel::cls_Carro& obj_pCarro);

// The paint and glass of the colour and the rim material of the rim, from their catalogues.
CarMaterials materials_of(const LookCodes& obj_pCodigos);

// A child reached by a path of direct-child names ("body/Vidrios"); std::runtime_error naming the
// template root and the path when a step is missing.
platform::SceneObject& child(platform::SceneObject& obj_pRaiz, std::string_view str_pRuta);

// Loads the material (platform::ResourceError when unknown) and puts it on the object's renderer;
// std::runtime_error when the object has no mesh renderer.
void set_material(platform::SceneObject& obj_pObjeto, std::string_view str_pMaterial);
// The same on every direct child of the object.
void set_material_in_children(platform::SceneObject& obj_pGrupo, std::string_view str_pMaterial);
// The material of the shadow projector at "body/BlobShadowProjector".
void set_shadow_material(platform::SceneObject& obj_pCarro);

// Checks that the template exists, destroys what the reference holds (nothing when it is gone),
// instantiates the template at the marker's world pose, dresses it and stores it in the
// reference. When dressing throws, the new object is destroyed again, the reference is cleared
// and the error goes on.
platform::SceneObject& replace_with_template(
    obj_ObjetoEscenaRef& obj_pRef, platform::SceneObject& obj_pMarcador, std::string_view str_pPlantilla,
    const std::function<void(platform::SceneObject&)>& fn_pVestir);

}  // namespace assembly
