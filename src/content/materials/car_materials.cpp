/*
 * Turns a parsed palette into the materials the cars are drawn with and hands them to the resource
 * store under the catalogue's path strings and the header's constants. The small builders at the
 * top fix the highlight values of one kind of surface each, and the registration picks one per
 * part and supplies the colour. Catalogue and palette are checked against each other on the way: a
 * disagreement throws at once, and what was added before it is not taken back. Rim pictures are
 * only announced here, as makers that paint the pixels later.
 */
#include "content/materials/car_materials.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/resources.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {
namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// Sets colour, kind and highlight only; gloss, texture and emission keep the Material defaults
// until a caller changes them on the returned copy.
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
// Cars are the only glossy things in the world: paint and glass mirror the sky at grazing angles.
platform::Material paint(glm::vec4 colour) {
    platform::Material m = finish(colour, 0.65f, 64.0f);
    m.gloss = 0.45f;
    // Near-black paint gets a stronger highlight so the car still reads on dark asphalt.
    const float luma = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
    // The weights add up to 1, so a grey's luma is its own channel value: grey 0.1 gets the
    // stronger highlight, while grey 0.2 keeps 0.65 and 0.45.
    if (luma < 0.15f) {
        m.specular = 0.95f;
        m.gloss = 0.7f;
    }
    return m;
}
platform::Material glass(glm::vec4 colour) {
    platform::Material m = finish(colour, 0.9f, 96.0f, platform::MaterialKind::glass);
    m.gloss = 0.6f;
    m.glass_from_behind = false;
    return m;
}
platform::Material metal(glm::vec4 colour) {
    platform::Material m = finish(colour, 0.85f, 80.0f);
    m.gloss = 0.3f;
    return m;
}

// A rim's face, 64 x 64: metal where the style has metal, dark where one sees through to the
// brake behind. Styles by rim code.
platform::Picture rim_picture(const std::string& code) {
    platform::Picture p;
    p.width = 64;
    p.height = 64;
    p.rgba.resize(64 * 64 * 4);
    // The second character picks the style: "A2" gives '2' - '1' = 1, the dish. A code that is not
    // two characters long falls back to style 0, and the clamp keeps other second characters
    // within 0 to 5.
    const int style = code.size() == 2 ? std::clamp(code[1] - '1', 0, 5) : 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixel centres are mapped to -1 to 1 with the hub in the middle: x = 0 gives -0.984
            // and x = 63 gives 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The angle jumps from pi to -pi on the left side of the picture. Each style
            // multiplies it by a whole number, so the pattern meets itself there; a fractional
            // factor would leave a seam.
            const float a = std::atan2(dy, dx);
            bool metal_here = r > 0.86f || r < 0.22f;  // the lip and the hub
            float shade = 1.0f;
            switch (style) {
                case 0:  // five broad spokes
                    // The cosine peaks five times a turn and stays above 0.55 for about 11 degrees
                    // on either side of a peak, so a spoke is some 23 degrees wide. A higher
                    // threshold makes thinner spokes.
                    metal_here = metal_here || std::cos(a * 5.0f) > 0.55f;
                    break;
                case 1:  // a dish with eight round holes
                    // sin(4a) is zero eight times a turn, and near each zero the hypot is the
                    // distance to a hole's centre at radius 0.58. Within 0.16 of it the face is
                    // dark, so a hole reaches from radius 0.42 to 0.74.
                    metal_here = metal_here || std::hypot(r - 0.58f, std::sin((a * 8.0f) * 0.5f) * 0.9f) > 0.16f;
                    break;
                case 2:  // ten thin spokes
                    metal_here = metal_here || std::cos(a * 10.0f) > 0.8f;
                    break;
                case 3:  // six split spokes
                    // The second cosine also peaks on each spoke's centre line and cuts a slot
                    // about 2 degrees to either side of it, which splits the spoke in two.
                    metal_here = metal_here || (std::cos(a * 6.0f) > 0.6f && std::cos(a * 24.0f) < 0.7f);
                    break;
                case 4:  // a mesh of crossing spokes
                    // Adding the radius to the phase winds the lines one way and subtracting it
                    // winds them the other way, so the two sets cross.
                    metal_here = metal_here || std::fabs(std::sin(a * 8.0f + r * 6.0f)) < 0.22f ||
                                 std::fabs(std::sin(a * 8.0f - r * 6.0f)) < 0.22f;
                    break;
                default:  // three curved turbine blades
                    metal_here = metal_here || std::cos(a * 3.0f + r * 3.5f) > 0.3f;
                    break;
            }
            if (r > 0.86f) {
                shade = 0.8f + 0.2f * (r - 0.86f) / 0.14f;
            }
            const auto at = static_cast<std::size_t>((y * 64 + x) * 4);
            const auto v = static_cast<std::uint8_t>(metal_here ? 235.0f * shade : 30.0f);
            p.rgba[at] = p.rgba[at + 1] = p.rgba[at + 2] = v;
            p.rgba[at + 3] = 255;
        }
    }
    return p;
}
platform::Material matte(glm::vec4 colour) {
    return finish(colour, 0.05f, 4.0f);
}

// Every colour code the catalogues offer: the cars' and robots' slots, and the lone "A.A1".
std::vector<std::string> offered_colour_codes() {
    // Codes are not made unique: one that two cars share is listed twice and registered twice with
    // the same values.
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

// The rim material's texture and the picture maker must agree on this name, so both take it from
// here.
std::string rim_picture_path(const std::string& rim_code) {
    return "Texturas/Carros/Rin_" + rim_code;
}

const std::vector<std::string>& tyre_mark_materials() {
    static const std::vector<std::string> kPaths = {
        "Material/MarcasDeNeumaticos/Tire Mark", "Material/MarcasDeNeumaticos/Tire Mud",
        "Material/MarcasDeNeumaticos/Tire Dirt", "Material/MarcasDeNeumaticos/Tire Ice"};
    return kPaths;
}

void register_car_materials(platform::Resources& resources, const CarPalette& palette) {
    for (const std::string& code : offered_colour_codes()) {
        // Taking front() relies on the lookup giving at least one row even for an unknown code;
        // such a row is recognised by the code "-".
        const auto row = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(code, Cmd::ID).front();
        if (row.prd_cod == "-") {
            continue;  // a slot without a paint row ("A1" of two robots): the template keeps its own
        }
        // "A.H3": family "A.H", slot 3.
        const std::string family = code.substr(0, code.size() - 1);
        // Only the last character is read. One that is not a digit gives a number outside 1 to 6
        // and is refused below, before it can serve as an index.
        const int slot = code.back() - '0';
        const auto it = palette.paint_families.find(family);
        if (it == palette.paint_families.end()) {
            throw std::runtime_error("car palette has no paint family \"" + family + "\" (colour " + code +
                                     ")");
        }
        if (slot < 1 || slot > 6) {
            throw std::runtime_error("colour code \"" + code + "\" does not end in a slot 1 to 6");
        }
        // Slots count from 1 and the array from 0, so "A.H3" takes element 2.
        resources.add_material(row.prd_MaterialPathResource_Body,
                               paint(it->second[static_cast<std::size_t>(slot - 1)]));
        resources.add_material(row.prd_MaterialPathResource_Vidrio, glass(palette.glass));
    }
    for (const auto& [code, colour] : palette.rims) {
        const auto row = cls_LogicaNegocio::mtd_Obtener_RinesCarro(code, Cmd::ID).front();
        if (row.prd_cod == "-") {
            throw std::runtime_error("car palette names rim \"" + code + "\", which the rim catalogue lacks");
        }
        platform::Material rim = metal(colour);
        rim.texture = rim_picture_path(code);
        // A picture already present under this path is kept, and no maker is added for it.
        if (!resources.has_picture(rim.texture)) {
            // Made when a car is first drawn: a headless run never pays for it.
            resources.add_picture_maker(rim.texture, [code = code] { return rim_picture(code); });
        }
        resources.add_material(row.prd_MaterialPathResource_Rims, rim);
    }
    // The loop above sees only rims the palette has, so a rim missing from the palette has to be
    // looked for separately.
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
        // The palette is keyed by what follows the last slash: "Material/MarcasDeNeumaticos/Tire
        // Mud" looks up "Tire Mud".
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
    resources.add_material(kTrimMaterial, finish({0.07f, 0.07f, 0.08f, 1.0f}, 0.25f, 24.0f));
    resources.add_material(kDashboardMaterial, matte({0.09f, 0.09f, 0.1f, 1.0f}));
    platform::Material head = finish({0.95f, 0.94f, 0.88f, 1.0f}, 0.0f, 1.0f, platform::MaterialKind::emissive);
    resources.add_material(kHeadLampMaterial, head);
    platform::Material lens = finish({0.42f, 0.04f, 0.04f, 1.0f}, 0.0f, 1.0f, platform::MaterialKind::emissive);
    resources.add_material(kStopLensMaterial, lens);
    // The lit lens reuses the dim one's variable, so the dim lens has to be added before its
    // colour and emission change here.
    lens.colour = {1.0f, 0.16f, 0.1f, 1.0f};
    lens.emission = {0.5f, 0.08f, 0.04f};
    resources.add_material(kStopLensLitMaterial, lens);
    resources.add_material(kChockMaterial, matte(palette.chock));
    resources.add_material(kGenericPaintMaterial, paint(palette.generic_paint));
    resources.add_material(kGenericGlassMaterial, glass(palette.glass));
}

}  // namespace content
