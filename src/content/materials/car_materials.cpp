#include "content/materials/car_materials.h"

#include <stdexcept>

#include "platform/core/resources.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {
namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

platform::Material finish(glm::vec4 colour, float specular, float shininess,
                          platform::MaterialKind kind = platform::MaterialKind::opaque) {
    platform::Material m;
    m.colour = colour;
    m.kind = kind;
    m.specular = specular;
    m.shininess = shininess;
    return m;
}

// The four finishes of a car: glossy paint, glass, polished rims and matte rubber or plastic.
platform::Material paint(glm::vec4 colour) {
    return finish(colour, 0.65f, 64.0f);
}
platform::Material glass(glm::vec4 colour) {
    return finish(colour, 0.9f, 96.0f, platform::MaterialKind::glass);
}
platform::Material metal(glm::vec4 colour) {
    return finish(colour, 0.85f, 80.0f);
}
platform::Material matte(glm::vec4 colour) {
    return finish(colour, 0.05f, 4.0f);
}

// Every colour code the catalogues offer: the cars' and robots' slots, and the lone "A.A1".
std::vector<std::string> offered_colour_codes() {
    std::vector<std::string> codes{"A.A1"};
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        for (const auto& [slot, code] : car.prd_colores) {
            codes.push_back(code);
        }
    }
    for (const auto& robot : cls_LogicaNegocio::mtd_ObtenerCarrosRobots("", Cmd::TODOS)) {
        for (const auto& [slot, code] : robot.prd_colores) {
            codes.push_back(code);
        }
    }
    return codes;
}

}  // namespace

const std::vector<std::string>& tyre_mark_materials() {
    static const std::vector<std::string> kPaths = {
        "Material/MarcasDeNeumaticos/Tire Mark", "Material/MarcasDeNeumaticos/Tire Mud",
        "Material/MarcasDeNeumaticos/Tire Dirt", "Material/MarcasDeNeumaticos/Tire Ice"};
    return kPaths;
}

void register_car_materials(platform::Resources& resources, const CarPalette& palette) {
    for (const std::string& code : offered_colour_codes()) {
        const auto row = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(code, Cmd::ID).front();
        if (row.prd_cod == "-") {
            continue;  // a slot without a paint row ("A1" of two robots): the template keeps its own
        }
        // "A.H3": family "A.H", slot 3.
        const std::string family = code.substr(0, code.size() - 1);
        const int slot = code.back() - '0';
        const auto it = palette.paint_families.find(family);
        if (it == palette.paint_families.end()) {
            throw std::runtime_error("car palette has no paint family \"" + family + "\" (colour " + code +
                                     ")");
        }
        if (slot < 1 || slot > 6) {
            throw std::runtime_error("colour code \"" + code + "\" does not end in a slot 1 to 6");
        }
        resources.add_material(row.prd_MaterialPathResource_Body,
                               paint(it->second[static_cast<std::size_t>(slot - 1)]));
        resources.add_material(row.prd_MaterialPathResource_Vidrio, glass(palette.glass));
    }
    for (const auto& [code, colour] : palette.rims) {
        const auto row = cls_LogicaNegocio::mtd_Obtener_RinesCarro(code, Cmd::ID).front();
        if (row.prd_cod == "-") {
            throw std::runtime_error("car palette names rim \"" + code + "\", which the rim catalogue lacks");
        }
        resources.add_material(row.prd_MaterialPathResource_Rims, metal(colour));
    }
    for (const char* code : {"A1", "A2", "A3", "A4", "A5", "A6"}) {
        if (!palette.rims.contains(code)) {
            throw std::runtime_error(std::string("car palette has no colour for rim \"") + code + "\"");
        }
    }

    platform::Material shadow;
    shadow.colour = palette.shadow;
    shadow.kind = platform::MaterialKind::glass;
    shadow.specular = 0.0f;
    resources.add_material(kShadowMaterial, shadow);
    for (const std::string& path : tyre_mark_materials()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const auto it = palette.tyre_marks.find(name);
        if (it == palette.tyre_marks.end()) {
            throw std::runtime_error("car palette has no tyre-mark colour \"" + name + "\"");
        }
        platform::Material mark;
        mark.colour = it->second;
        mark.kind = platform::MaterialKind::mark;
        mark.specular = 0.0f;
        resources.add_material(path, mark);
    }

    platform::Material lamp;
    lamp.colour = palette.stop_light;
    lamp.kind = platform::MaterialKind::emissive;
    resources.add_material(kStopLightMaterial, lamp);
    resources.add_material(kTyreMaterial, matte(palette.tyre));
    resources.add_material(kChockMaterial, matte(palette.chock));
    resources.add_material(kGenericPaintMaterial, paint(palette.generic_paint));
    resources.add_material(kGenericGlassMaterial, glass(palette.glass));
}

}  // namespace content
