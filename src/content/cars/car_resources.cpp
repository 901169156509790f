/*
 * Joins the table of car models to the catalogue and registers a template for each car and robot
 * code in the table. Materials go in first, then each model's codes are looked up and registered
 * under the paths of the catalogue entry, and finally the catalogue is walked the other way to
 * find entries without a model. Templates are closures that build their meshes on first use and
 * keep them in a LazyCar shared by the model's templates. A mismatch throws, and nothing here
 * takes back what was registered before it.
 */
#include "content/cars/car_resources.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "content/cars/cockpit.h"
#include "content/materials/car_materials.h"
#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {
namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// The catalogue's first colour and rim; a colour without a paint row falls back to the generic
// paint, so the template never names a material nobody registered.
CarLook first_look(const cls_GeneralDataModel::SlotTable& colours,
                   const cls_GeneralDataModel::SlotTable& rims, const std::string& who) {
    // Slots count from 1, and both are checked here because at(1) below would otherwise throw
    // without naming the entry.
    if (!colours.contains(1) || !rims.contains(1)) {
        throw std::runtime_error("catalogue entry \"" + who + "\" has no colour or rim in slot 1");
    }
    CarLook look{kGenericPaintMaterial, kGenericGlassMaterial, {}};
    const auto colour = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(colours.at(1), Cmd::ID).front();
    // Paint and glass are replaced as a pair, so a colour without a body material gets the generic
    // glass as well.
    if (!colour.prd_MaterialPathResource_Body.empty()) {
        look.paint = colour.prd_MaterialPathResource_Body;
        look.glass = colour.prd_MaterialPathResource_Vidrio;
    }
    look.rim =
        cls_LogicaNegocio::mtd_Obtener_RinesCarro(rims.at(1), Cmd::ID).front().prd_MaterialPathResource_Rims;
    // A rim has no generic material to fall back on, so an empty path is an error.
    if (look.rim.empty()) {
        throw std::runtime_error("catalogue entry \"" + who + "\" has rim \"" + rims.at(1) +
                                 "\" without a material");
    }
    return look;
}

// A model's meshes, made when the first car of the model is built and shared by every template
// of the model after that; its cockpit only when the player drives one (robots have none).
struct LazyCar {
    std::shared_ptr<const CarMeshes> meshes;
    std::shared_ptr<const CockpitMeshes> cockpit;
};
using LazyMeshes = std::shared_ptr<LazyCar>;

platform::ObjectTemplate car_template(const CarModel& model, LazyMeshes meshes, CarRole role, CarLook look,
                                      CarFitter fitter) {
    // The closure holds its own copies of the model and look, so it does not depend on the
    // caller's table staying alive. The LazyCar is held by pointer: what one template builds, the
    // model's other templates find.
    return [model, meshes = std::move(meshes), role, look = std::move(look),
            fitter = std::move(fitter)](platform::SceneObject& root) {
        if (!meshes->meshes) {
            meshes->meshes = std::make_shared<const CarMeshes>(make_car_meshes(model));
        }
        if (role == CarRole::player && !meshes->cockpit) {
            meshes->cockpit = std::make_shared<const CockpitMeshes>(make_cockpit(model, car_layout(model)));
        }
        // After a player's car has been built, this pointer is also set for the robots and
        // showroom cars of the same model; build_car leaves it unused for those roles.
        build_car(root, model, *meshes->meshes, role, look, meshes->cockpit.get());
        // An empty fitter is skipped. It runs last so that it finds the finished tree of parts.
        if (fitter) {
            fitter(root, model, role);
        }
    };
}

}  // namespace

void register_car_resources(platform::Resources& resources, const std::vector<CarModel>& models,
                            const CarPalette& palette, CarFitter fitter) {
    register_car_materials(resources, palette);
    register_cockpit_materials(resources);

    std::set<std::string> drawn;
    for (const CarModel& model : models) {
        auto meshes = std::make_shared<LazyCar>();
        if (model.car_code) {
            const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(*model.car_code, Cmd::ID);
            if (cars.empty()) {
                throw std::runtime_error("car model \"" + model.model + "\" names car \"" + *model.car_code +
                                         "\", which the car catalogue lacks");
            }
            const auto& car = cars.front();
            const CarLook look = first_look(car.prd_colores, car.prd_rines, car.prd_cod);
            // The fitter is copied into each template, not moved, because later templates need it
            // too.
            resources.add_template(car.prd_PrefabPathResource_Carroceria,
                                   car_template(model, meshes, CarRole::player, look, fitter));
            resources.add_template(car.prd_PathCarrosFotos,
                                   car_template(model, meshes, CarRole::showroom, look, fitter));
            // The catalogue's own code is recorded, since the closing checks compare that same
            // field.
            drawn.insert(car.prd_cod);
        }
        for (const std::string& code : model.robot_codes) {
            const auto robots = cls_LogicaNegocio::mtd_ObtenerCarrosRobots(code, Cmd::ID);
            if (robots.empty()) {
                throw std::runtime_error("car model \"" + model.model + "\" names robot \"" + code +
                                         "\", which the robot catalogue lacks");
            }
            const auto& robot = robots.front();
            resources.add_template(
                robot.prd_PrefabPathResource_Carroceria,
                car_template(model, meshes, CarRole::robot,
                             first_look(robot.prd_colores, robot.prd_rines, robot.prd_cod), fitter));
            drawn.insert(robot.prd_cod);
        }
    }
    // The loop above catches table codes that the catalogue lacks; these two catch catalogue
    // entries that no model row covers.
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        if (!drawn.contains(car.prd_cod)) {
            throw std::runtime_error("car \"" + car.prd_cod + "\" has no row in the car models table");
        }
    }
    for (const auto& robot : cls_LogicaNegocio::mtd_ObtenerCarrosRobots("", Cmd::TODOS)) {
        if (!drawn.contains(robot.prd_cod)) {
            throw std::runtime_error("robot \"" + robot.prd_cod + "\" has no row in the car models table");
        }
    }
}

void register_car_resources(platform::Engine& engine, CarFitter fitter) {
    // Both tables load before the call is entered, so a bad file throws before any material or
    // template is registered.
    register_car_resources(engine.resources(), load_car_models(), load_car_palette(), std::move(fitter));
}

}  // namespace content
