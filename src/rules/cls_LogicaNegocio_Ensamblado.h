#pragma once
// Vehicle assembly: a car code becomes a car in the current scene. The template is loaded from the
// resources, placed at a marker object and dressed with the paint, glass and rim materials the
// player chose (or the catalogue's first options). One build makes the drivable car of a race, two
// make the showroom model of the menus, one the preview of a body kit.
//
// Every build destroys the object the reference held and leaves the new one in it. The engine is
// the marker's. The car builds check their lookups and the template path before anything is
// destroyed, so one that fails on bad input leaves the scene as it was; a template that lacks a
// named child throws after its half-built instance has been destroyed again.
#include <string_view>

#include "data/cls_GeneralDataModel.h"
#include "rules/objeto_escena_ref.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

struct cls_LogicaNegocio_Ensamblado {
    // Name of every drivable and showroom car the builds make.
    static constexpr std::string_view g_str_NombreVehiculo = "Vehiculo_User";
    static constexpr std::string_view g_str_MaterialProyectorSombra = "Material/ProyectorSombraVehiculos";

    // The drivable car of a race. `bol_pCarroAsignado`: a car the event lends, dressed with the
    // catalogue's colour 1 and rim 1; otherwise the player's owned record of the car gives them.
    // Throws std::invalid_argument for a car code the catalogue lacks or an own car not owned,
    // std::logic_error when the tyre-mark table was never filled, platform::ResourceError for a
    // path nobody registered and std::runtime_error naming a missing child of the template.
    static void mtd_CargarCarroSeleccionado(obj_ObjetoEscenaRef& obj_pCarroSeleccionado,
                                            platform::SceneObject& obj_pPosicionCarroShow,
                                            std::string_view str_pCodCarroSeleccionado,
                                            bool bol_pCarroAsignado);

    // The showroom model of a car the player drives or is lent; colours as the drivable build.
    static void mtd_CargarCarroSeleccionado_VistaCarro(obj_ObjetoEscenaRef& obj_pCarroSeleccionado,
                                                       platform::SceneObject& obj_pPosicionCarroShow,
                                                       std::string_view str_pCodCarroSeleccionado,
                                                       bool bol_pCarroAsignado);

    // The showroom model of a car on sale: template of the catalogue car with that record's code,
    // colour 1 and rim 1 of the record passed.
    static void mtd_CargarCarroSeleccionado_MercadoCarro(
        obj_ObjetoEscenaRef& obj_pCarroSeleccionado, platform::SceneObject& obj_pPosicionCarroShow,
        const cls_GeneralDataModel::cls_Carro& obj_pDatosCarro);

    // The body-kit preview: the kit record's template as it is, under the template's own name. A
    // code that finds only the "-" placeholder builds nothing (the reference keeps what it held).
    static void mtd_CargarKitCarroceria(obj_ObjetoEscenaRef& obj_pKitCarroceria,
                                        platform::SceneObject& obj_pPosicionCarroShow,
                                        std::string_view str_pCodCarroSeleccionado);

    // The game state keeps scene objects as obj_ObjetoEscenaRef; these translate to and from the
    // engine's handles. A reference to an object that is gone (or being destroyed) gives nullptr.
    static obj_ObjetoEscenaRef mtd_RefDeObjeto(const platform::SceneObject& obj_pObjeto);
    static platform::SceneObject* mtd_ObjetoDeRef(platform::Engine& obj_pMotor,
                                                  const obj_ObjetoEscenaRef& obj_pRef);
};
