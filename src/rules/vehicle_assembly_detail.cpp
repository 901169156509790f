/*
 * Picks the look of a car and puts it on a freshly made scene object. A car code becomes a
 * catalogue row, then a pair of colour and rim codes, then material paths; the builders hand those
 * paths to a dressing callback. replace_with_template runs that callback on the new object, and
 * the callback uses the child and material helpers. Missing cars, children or components are
 * reported by exceptions, which replace_with_template relies on to discard a half-dressed object,
 * while a colour or rim without a catalogue row just leaves its path empty.
 */
#include "rules/vehicle_assembly_detail.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_parts.h"

using cls_GeneralDataModel::cls_Carro;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace assembly {

// Takes the first row when the search gives several. The caller gets its own copy, so changes to
// it do not reach the catalogue.
cls_Carro catalogue_car(std::string_view str_pCod) {
    std::vector<cls_Carro> lst_Carros = cls_LogicaNegocio::mtd_ObtenerCarros(str_pCod, Cmd::ID);
    if (lst_Carros.empty()) {
        throw std::invalid_argument("vehicle assembly: no car \"" + std::string(str_pCod) +
                                    "\" in the catalogue");
    }
    // The element is part of a local vector, so a plain return would copy it. The move is possible
    // because the vector is not const and is about to go.
    return std::move(lst_Carros.front());
}

namespace {

// Reads slot 1, the factory choice, and returns a copy of the code. str_pQue only completes the
// message: a car "001" without it gives 'car "001" has no colour in slot 1'.
std::string slot(const cls_GeneralDataModel::SlotTable& map_pRanuras, const cls_Carro& obj_pCarro,
                       const char* str_pQue) {
    const auto it = map_pRanuras.find(1);
    if (it == map_pRanuras.end()) {
        throw std::invalid_argument("vehicle assembly: car \"" + obj_pCarro.prd_cod + "\" has no " +
                                    str_pQue + " in slot 1");
    }
    return it->second;
}

}  // namespace

// The colour is read before the rim, so a car that lacks both is reported for its colour.
LookCodes factory_look_codes(const cls_Carro& obj_pCarro) {
    return {slot(obj_pCarro.prd_colores, obj_pCarro, "colour"),
            slot(obj_pCarro.prd_rines, obj_pCarro, "rim")};
}

// A lent car skips the player's data altogether, so it works for a car the player does not own.
LookCodes look_codes(const cls_Carro& obj_pCarro, bool bol_pCarroAsignado) {
    if (bol_pCarroAsignado) {
        return factory_look_codes(obj_pCarro);
    }
    const auto& lst_Vehiculos = cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos;
    // The list itself may be absent. That counts as owning no car and ends in the exception below.
    if (lst_Vehiculos) {
        for (const auto& obj_Vehiculo : *lst_Vehiculos) {
            if (obj_Vehiculo.prd_cod_carro == obj_pCarro.prd_cod) {
                // An owned car with no current colour or rim is not an error: the fallback code
                // goes on to materials_of like a chosen one.
                return {obj_Vehiculo.prd_cod_color_actual.value_or(""),
                        obj_Vehiculo.prd_cod_rin_actual.value_or("")};
            }
        }
    }
    throw std::invalid_argument("vehicle assembly: the player does not own \"" + obj_pCarro.prd_cod + "\"");
}

// Colour and rim are looked up independently, so one can be found without the other. A code
// without a row leaves its paths empty and does not throw, and the builders then skip those parts.
CarMaterials materials_of(const LookCodes& obj_pCodigos) {
    CarMaterials obj_Materiales;
    const auto lst_Colores = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(obj_pCodigos.str_Color, Cmd::ID);
    if (!lst_Colores.empty()) {
        obj_Materiales.str_Pintura = lst_Colores.front().prd_MaterialPathResource_Body;
        obj_Materiales.str_Vidrio = lst_Colores.front().prd_MaterialPathResource_Vidrio;
    }
    const auto lst_Rines = cls_LogicaNegocio::mtd_Obtener_RinesCarro(obj_pCodigos.str_Rin, Cmd::ID);
    if (!lst_Rines.empty()) {
        obj_Materiales.str_Rin = lst_Rines.front().prd_MaterialPathResource_Rims;
    }
    return obj_Materiales;
}

// Turns a null result of find into an exception, so callers can use the returned reference without
// a check.
platform::SceneObject& child(platform::SceneObject& obj_pRaiz, std::string_view str_pRuta) {
    platform::SceneObject* obj_Hijo = obj_pRaiz.find(str_pRuta);
    if (obj_Hijo == nullptr) {
        throw std::runtime_error("vehicle assembly: template \"" + obj_pRaiz.name() + "\" has no child \"" +
                                 std::string(str_pRuta) + "\"");
    }
    return *obj_Hijo;
}

void set_material(platform::SceneObject& obj_pObjeto, std::string_view str_pMaterial) {
    obj_pObjeto.engine().resources().material(str_pMaterial);  // an unknown path is named here
    auto* obj_Render = obj_pObjeto.get<platform::MeshRenderer>();
    if (obj_Render == nullptr) {
        throw std::runtime_error("vehicle assembly: \"" + obj_pObjeto.path() + "\" has no mesh renderer");
    }
    // The renderer gets the path, not the loaded material. The lookup above serves as a check, and
    // it comes first so that a bad path leaves the old material in place.
    obj_Render->material = std::string(str_pMaterial);
}

// Goes one level deep and needs a mesh renderer on each direct child; one without it throws after
// the earlier children were already changed. An empty group is left as it is.
void set_material_in_children(platform::SceneObject& obj_pGrupo, std::string_view str_pMaterial) {
    for (const auto& obj_Hijo : obj_pGrupo.children()) {
        set_material(*obj_Hijo, str_pMaterial);
    }
}

void set_shadow_material(platform::SceneObject& obj_pCarro) {
    platform::SceneObject& obj_Proyector = child(obj_pCarro, "body/BlobShadowProjector");
    auto* obj_Sombra = obj_Proyector.get<platform::ShadowProjector>();
    if (obj_Sombra == nullptr) {
        throw std::runtime_error("vehicle assembly: \"" + obj_Proyector.path() +
                                 "\" has no shadow projector");
    }
    constexpr std::string_view str_Ruta = cls_LogicaNegocio::shadow_projector_material;
    const platform::Material& obj_Material = obj_Proyector.engine().resources().material(str_Ruta);
    // Reuses the component if the projector already has one, so calling this again on the same car
    // does not add a second.
    auto* obj_MaterialSombra = obj_Proyector.get<car_parts::ShadowProjectorMaterial>();
    if (obj_MaterialSombra == nullptr) {
        obj_MaterialSombra = &obj_Proyector.add<car_parts::ShadowProjectorMaterial>();
    }
    obj_MaterialSombra->material = std::string(str_Ruta);
    // The alpha of the material is the strength of the shadow: an alpha of 0.5 gives a strength of
    // 0.5.
    obj_Sombra->strength = obj_Material.colour.a;
}

// During the callback obj_pRef does not yet hold the new object, so fn_pVestir must work on its
// argument. The marker is still read after the old object is destroyed, so it must not be part of
// that object.
platform::SceneObject& replace_with_template(
    obj_ObjetoEscenaRef& obj_pRef, platform::SceneObject& obj_pMarcador, std::string_view str_pPlantilla,
    const std::function<void(platform::SceneObject&)>& fn_pVestir) {
    platform::Engine& obj_Motor = obj_pMarcador.engine();
    obj_Motor.resources().object_template(str_pPlantilla);  // before anything is destroyed
    if (platform::SceneObject* obj_Anterior =
            cls_LogicaNegocio::object_of_ref(obj_Motor, obj_pRef)) {
        obj_Anterior->destroy();
    }
    platform::SceneObject& obj_Nuevo =
        obj_Motor.instantiate(str_pPlantilla, obj_pMarcador.world_position(), obj_pMarcador.world_rotation());
    try {
        fn_pVestir(obj_Nuevo);
    } catch (...) {
        // The new object is not in the reference yet, so without this nobody could reach it to
        // remove it. The reference is emptied because its old object is gone too.
        obj_Nuevo.destroy();
        obj_pRef = {};
        throw;
    }
    // Stored only after dressing succeeded, so a caller does not get a reference to a half-dressed
    // car.
    obj_pRef = cls_LogicaNegocio::ref_of_object(obj_Nuevo);
    return obj_Nuevo;
}

}  // namespace assembly

obj_ObjetoEscenaRef cls_LogicaNegocio::ref_of_object(const platform::SceneObject& obj_pObjeto) {
    return obj_pObjeto.handle();
}

// Gives a null pointer when the reference no longer leads to an object, so callers have to test
// the result.
platform::SceneObject* cls_LogicaNegocio::object_of_ref(platform::Engine& obj_pMotor,
                                                                     const obj_ObjetoEscenaRef& obj_pRef) {
    return obj_pMotor.resolve(obj_pRef);
}
