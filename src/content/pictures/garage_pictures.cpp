/*
 * Paints the garage's button pictures as square tiles and adds them to the resources under the
 * paths the game's catalogue uses. Each painter starts a Canvas, lays the common tile, then stacks
 * shapes from back to front; a shape is a signed distance function that the canvas turns into
 * soft-edged coverage. Paint and rim pictures take their colours from materials found in the
 * resources, so those have to be registered beforehand. Registration paints everything at once and
 * uses the installed-part picture as its mark of completion, while a separate function lists the
 * paths the garage relies on.
 */
#include "content/pictures/garage_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/render/picture.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
// One canvas unit is one pixel, and the shapes below give their coordinates for this size, so
// changing it alone would leave them off centre or cropped.
constexpr int kSize = 96;
constexpr float kPi = 3.14159265f;

constexpr const char* kPlaceholder = "Images/Personalizacion/Galactic_Boton_Opcion_NA";
constexpr const char* kKitButton = "Images/Personalizacion/Galactic_Boton_KitCar_01";
// Also the marker that register_garage_pictures tests first and adds last.
constexpr const char* kInstalled = "Images/Fondos/img_fondo_barras_01";

// A small painter: shapes by signed distance, blended over with one pixel of soft edge.
class Canvas {
  public:
    Canvas() {
        picture_.width = kSize;
        picture_.height = kSize;
        picture_.rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    }

    // Paints where `distance` (canvas units, negative inside) says, in `colour`.
    void shape(const std::function<float(glm::vec2)>& distance, glm::vec4 colour) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Distances are taken at the pixel's centre, hence the half. With the line below,
                // a distance of -0.5 gives full cover, 0 gives half and 0.5 gives none, so an
                // outline fades over one pixel.
                const float d = distance({x + 0.5f, y + 0.5f});
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0.0f) {
                    blend(x, y, colour, cover);
                }
            }
        }
    }
    // The same with a colour per point (gradients, highlights).
    void shade(const std::function<float(glm::vec2)>& distance, const std::function<glm::vec4(glm::vec2)>& colour) {
        // The colour function is called just for points with some cover, so it need not handle
        // points well outside the shape.
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const glm::vec2 p{x + 0.5f, y + 0.5f};
                const float cover = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
                if (cover > 0.0f) {
                    blend(x, y, colour(p), cover);
                }
            }
        }
    }
    platform::Picture take() { return std::move(picture_); }

  private:
    // Has no bounds check: x and y must lie within the canvas, as the loops above ensure. Paint is
    // laid over what is there and cannot lower a pixel's alpha, so a hole in a shape is made by
    // painting it in a background colour.
    void blend(int x, int y, glm::vec4 c, float cover) {
        std::uint8_t* px = &picture_.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
        const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        const float old_a = px[3] / 255.0f;
        const float out_a = a + old_a * (1.0f - a);
        for (int i = 0; i < 3; ++i) {
            const float old_c = px[i] / 255.0f;
            // Stored colour is not multiplied by alpha, so the mix is divided by the new alpha. On
            // an empty pixel a half-covered edge thus keeps its full colour at half alpha, without
            // a dark fringe.
            const float v = out_a > 0.0f ? (c[i] * a + old_c * old_a * (1.0f - a)) / out_a : 0.0f;
            px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        px[3] = static_cast<std::uint8_t>(std::lround(out_a * 255.0f));
    }
    platform::Picture picture_;
};

float circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
float ring(glm::vec2 p, glm::vec2 c, float r, float half_width) {
    return std::fabs(glm::length(p - c) - r) - half_width;
}
// The half extents include the rounding. With half (34, 8) and radius 5, a point 34 to the right
// of the centre has q = (5, -3), so the result is 5 + 0 - 5 = 0, exactly on the edge. The radius
// should not exceed the smaller half extent, or the outline no longer matches it.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius = 0.0f) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float half_width) {
    const glm::vec2 pa = p - a, ba = b - a;
    // h is the position of the nearest point along the line; clamping it to the ends gives round
    // caps. The points a and b must differ, since their squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - half_width;
}

const glm::vec2 kCentre{kSize * 0.5f, kSize * 0.5f};
const glm::vec4 kTile{0.12f, 0.16f, 0.21f, 1.0f};
const glm::vec4 kTileEdge{1.0f, 1.0f, 1.0f, 0.1f};
const glm::vec4 kInk{0.92f, 0.94f, 0.97f, 1.0f};
const glm::vec4 kAccent{1.0f, 0.706f, 0.0f, 1.0f};

void tile(Canvas& c) {
    // The faint square is 1.5 units larger on each side than the opaque one painted over it, which
    // leaves a thin light rim.
    c.shape([](glm::vec2 p) { return box(p, kCentre, {46.0f, 46.0f}, 12.0f); }, kTileEdge);
    c.shade([](glm::vec2 p) { return box(p, kCentre, {44.5f, 44.5f}, 11.0f); },
            [](glm::vec2 p) { return glm::mix(glm::vec4(0.16f, 0.21f, 0.27f, 1.0f), kTile, p.y / kSize); });
}

// A glossy drop of paint: the colour, darker at the rim, with a highlight high on the left.
platform::Picture paint_swatch(glm::vec4 colour) {
    Canvas c;
    tile(c);
    // The material's alpha is dropped, so a translucent material still gives a solid swatch.
    const glm::vec4 base{colour.r, colour.g, colour.b, 1.0f};
    // A soft shadow: slightly larger than the drop and 2 units lower, so it shows mainly beneath
    // it.
    c.shape([](glm::vec2 p) { return circle(p, kCentre + glm::vec2(0, 2), 33.0f); }, {0.0f, 0.0f, 0.0f, 0.35f});
    c.shade([](glm::vec2 p) { return circle(p, kCentre, 32.0f); },
            [base](glm::vec2 p) {
                const float edge = glm::length(p - kCentre) / 32.0f;
                // Darkening grows with the square of the distance: the centre keeps the full
                // colour, halfway out about 91% is left and at the rim 65%.
                return glm::vec4(glm::vec3(base) * (1.0f - 0.35f * edge * edge), 1.0f);
            });
    // A dark paint gets a brighter highlight, so black still reads as paint.
    const float luma = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
    // Pure blue has a luma of 0.11 and gets 0.55, white gets 0.4. The small inner highlight adds
    // 0.3 and so stays below full alpha in either case.
    const float shine = luma < 0.2f ? 0.55f : 0.4f;
    c.shape([](glm::vec2 p) { return circle(p, kCentre + glm::vec2(-11.0f, -12.0f), 9.0f); },
            {1.0f, 1.0f, 1.0f, shine});
    c.shape([](glm::vec2 p) { return circle(p, kCentre + glm::vec2(-14.0f, -15.0f), 3.5f); },
            {1.0f, 1.0f, 1.0f, shine + 0.3f});
    return c.take();
}

// A wheel seen from the side: tyre, the rim in its colour, and the rim's own spoke pattern.
platform::Picture rim_picture(glm::vec4 colour, int spokes, float spoke_width, bool dish) {
    Canvas c;
    tile(c);
    const glm::vec4 metal{colour.r, colour.g, colour.b, 1.0f};
    const glm::vec4 dark{colour.r * 0.35f, colour.g * 0.35f, colour.b * 0.35f, 1.0f};
    // Painted from the tyre inwards, since later shapes cover earlier ones; the hub has to come
    // after the spokes to hide where they meet.
    c.shape([](glm::vec2 p) { return circle(p, kCentre, 38.0f); }, {0.07f, 0.07f, 0.08f, 1.0f});
    c.shape([](glm::vec2 p) { return ring(p, kCentre, 34.5f, 0.8f); }, {0.25f, 0.25f, 0.27f, 1.0f});
    c.shape([](glm::vec2 p) { return circle(p, kCentre, 27.0f); }, dark);
    c.shape([](glm::vec2 p) { return ring(p, kCentre, 25.5f, 1.6f); }, metal);
    if (dish) {
        // The metal disc covers the dark well, and the holes are then painted back in the dark
        // tone. A dish uses `spokes` as its number of holes and ignores `spoke_width`.
        c.shape([](glm::vec2 p) { return circle(p, kCentre, 24.0f); }, metal);
        for (int i = 0; i < spokes; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spokes);
            // Hole centres lie 15.5 from the middle with radius 4.2, so they span 11.3 to 19.7 and
            // clear both the hub at 7.5 and the outer ring.
            const glm::vec2 hole = kCentre + 15.5f * glm::vec2(std::cos(a), std::sin(a));
            c.shape([hole](glm::vec2 p) { return circle(p, hole, 4.2f); }, dark);
        }
    } else {
        for (int i = 0; i < spokes; ++i) {
            // The quarter turn back makes the first spoke point straight up, as y grows downwards.
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spokes) - kPi * 0.5f;
            // The tips end at 25, inside the metal ring that spans 23.9 to 27.1, so no gap shows
            // between spoke and rim. `spoke_width` is a half width: 3.5 paints a spoke 7 wide.
            const glm::vec2 tip = kCentre + 25.0f * glm::vec2(std::cos(a), std::sin(a));
            c.shape([tip, spoke_width](glm::vec2 p) { return segment(p, kCentre, tip, spoke_width); }, metal);
        }
    }
    c.shape([](glm::vec2 p) { return circle(p, kCentre, 7.5f); }, metal);
    c.shape([](glm::vec2 p) { return circle(p, kCentre, 3.0f); }, dark);
    c.shape([](glm::vec2 p) { return circle(p, kCentre + glm::vec2(-12.0f, -14.0f), 5.0f); }, {1, 1, 1, 0.25f});
    return c.take();
}

platform::Picture placeholder() {
    Canvas c;
    tile(c);
    const glm::vec4 dim{0.55f, 0.6f, 0.68f, 1.0f};
    c.shape([](glm::vec2 p) { return ring(p, kCentre, 26.0f, 3.0f); }, dim);
    // The slash runs from lower left to upper right, and its rounded ends finish inside the ring's
    // band of 23 to 29.
    c.shape([](glm::vec2 p) { return segment(p, kCentre + glm::vec2(-18, 18), kCentre + glm::vec2(18, -18), 3.0f); },
            dim);
    return c.take();
}

// A side view of a coupé in the accent colour, for the body-kit buttons.
platform::Picture kit_button() {
    Canvas c;
    tile(c);
    // Body first, then the cabin overlapping it by 4 units so the two read as one outline, then
    // the window and the wheels on top.
    c.shape([](glm::vec2 p) { return box(p, {48.0f, 55.0f}, {34.0f, 8.0f}, 5.0f); }, kAccent);
    c.shape([](glm::vec2 p) { return box(p, {46.0f, 44.0f}, {17.0f, 7.0f}, 6.0f); }, kAccent);
    c.shape([](glm::vec2 p) { return box(p, {46.0f, 44.0f}, {13.0f, 4.0f}, 3.0f); }, {0.1f, 0.13f, 0.17f, 1.0f});
    for (float x : {28.0f, 68.0f}) {
        c.shape([x](glm::vec2 p) { return circle(p, {x, 64.0f}, 8.5f); }, {0.07f, 0.07f, 0.08f, 1.0f});
        c.shape([x](glm::vec2 p) { return circle(p, {x, 64.0f}, 4.0f); }, kInk);
    }
    return c.take();
}

// The six performance parts, each a simple mechanical shape in white on the tile.
platform::Picture part_picture(int kind) {
    Canvas c;
    tile(c);
    switch (kind) {
        case 0:  // exhaust pipe: a bent pipe ending in a flared tip
            c.shape([](glm::vec2 p) { return segment(p, {18, 36}, {52, 36}, 6.0f); }, kInk);
            c.shape([](glm::vec2 p) { return segment(p, {52, 36}, {66, 58}, 6.0f); }, kInk);
            c.shape([](glm::vec2 p) { return circle(p, {70, 64}, 11.0f); }, kInk);
            // The opening is painted in the tile's colour, as are the gaps in the other parts.
            c.shape([](glm::vec2 p) { return circle(p, {70, 64}, 6.5f); }, kTile);
            break;
        case 1:  // air filter: a round element with pleats
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 30.0f); }, kInk);
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 24.0f); }, kTile);
            for (int i = 0; i < 16; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / 16.0f;
                const glm::vec2 d{std::cos(a), std::sin(a)};
                c.shape([d](glm::vec2 p) { return segment(p, kCentre + d * 12.0f, kCentre + d * 22.0f, 1.5f); }, kInk);
            }
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 8.0f); }, kAccent);
            break;
        case 2:  // valves: two poppet valves
            for (float x : {34.0f, 62.0f}) {
                c.shape([x](glm::vec2 p) { return segment(p, {x, 16}, {x, 62}, 3.0f); }, kInk);
                // The heads span 21 to 47 and 49 to 75, so the two valves stay 2 units apart.
                c.shape([x](glm::vec2 p) { return box(p, {x, 68}, {13.0f, 4.0f}, 3.0f); }, kInk);
                c.shape([x](glm::vec2 p) { return box(p, {x, 24}, {6.0f, 2.5f}, 1.0f); }, kAccent);
            }
            break;
        case 3:  // clutch: a friction disc
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 32.0f); }, kInk);
            c.shape([](glm::vec2 p) { return ring(p, kCentre, 25.0f, 2.0f); }, kTile);
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 11.0f); }, kAccent);
            c.shape([](glm::vec2 p) { return circle(p, kCentre, 5.0f); }, kTile);
            break;
        case 4:  // differential: a crown wheel and a pinion
            for (int i = 0; i < 14; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / 14.0f;
                // Teeth are discs centred 27 from the wheel's middle with radius 4, so they stand
                // out 5 units beyond the wheel of radius 26 painted over them.
                const glm::vec2 t = glm::vec2(40, 48) + 27.0f * glm::vec2(std::cos(a), std::sin(a));
                c.shape([t](glm::vec2 p) { return circle(p, t, 4.0f); }, kInk);
            }
            c.shape([](glm::vec2 p) { return circle(p, {40, 48}, 26.0f); }, kInk);
            c.shape([](glm::vec2 p) { return circle(p, {40, 48}, 14.0f); }, kTile);
            // Painted last so that it covers the teeth it overlaps on the right.
            c.shape([](glm::vec2 p) { return circle(p, {74, 48}, 10.0f); }, kAccent);
            break;
        default:  // gearbox: the H of a shift gate
            c.shape([](glm::vec2 p) { return segment(p, {28, 24}, {28, 72}, 3.5f); }, kInk);
            c.shape([](glm::vec2 p) { return segment(p, {48, 24}, {48, 72}, 3.5f); }, kInk);
            c.shape([](glm::vec2 p) { return segment(p, {68, 24}, {68, 72}, 3.5f); }, kInk);
            c.shape([](glm::vec2 p) { return segment(p, {28, 48}, {68, 48}, 3.5f); }, kInk);
            c.shape([](glm::vec2 p) { return circle(p, {68, 24}, 8.0f); }, kAccent);
            break;
    }
    return c.take();
}

// Behind an installed part: the tile with a green check.
platform::Picture installed() {
    Canvas c;
    tile(c);
    const glm::vec4 good{0.24f, 0.86f, 0.52f, 1.0f};
    c.shape([](glm::vec2 p) { return ring(p, kCentre, 30.0f, 3.5f); }, good);
    // Both strokes share the point (44, 62), where their round caps form a clean corner.
    c.shape([](glm::vec2 p) { return segment(p, {32, 50}, {44, 62}, 5.0f); }, good);
    c.shape([](glm::vec2 p) { return segment(p, {44, 62}, {66, 36}, 5.0f); }, good);
    return c.take();
}

// The arguments of rim_picture for one pattern; `width` is the spoke's half width and has no
// effect when `dish` is set.
struct RimStyle {
    int spokes;
    float width;
    bool dish;
};

// One pattern per rim code, so the six read apart even in similar colours.
RimStyle rim_style(const std::string& code) {
    if (code == "A1") return {5, 3.5f, false};
    if (code == "A2") return {10, 1.5f, false};
    if (code == "A3") return {6, 2.5f, false};
    if (code == "A4") return {8, 0.0f, true};
    if (code == "A5") return {7, 4.5f, false};
    // Every code not listed above lands here, so a new rim code needs its own line to look
    // different from the others that do.
    return {14, 1.2f, false};
}

// The position in this list selects the drawing in part_picture; reordering it would put the wrong
// shape under a path.
const std::vector<std::string> kPartPictures = {
    "Images/Mejoras/img_mejoras_TuboEscape", "Images/Mejoras/img_mejoras_FiltroAire",
    "Images/Mejoras/img_mejoras_Valvulas",   "Images/Mejoras/img_mejoras_Embrague",
    "Images/Mejoras/img_mejoras_Diferencial", "Images/Mejoras/img_mejoras_CajaDeCambio"};

// A missing material gives mid grey instead of an error. The colour is painted into the picture,
// so a material added later does not change a picture already made.
glm::vec4 material_colour(const platform::Resources& resources, const std::string& path) {
    return resources.has_material(path) ? resources.material(path).colour : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
}

}  // namespace

std::vector<std::string> garage_picture_paths() {
    std::vector<std::string> paths{kPlaceholder, kKitButton, kInstalled};
    paths.insert(paths.end(), kPartPictures.begin(), kPartPictures.end());
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        for (const auto& [slot, code] : car.prd_colores) {
            (void)slot;
            // front() needs at least one result, so every paint code a car carries must have its
            // row in the catalogue; the same holds for the rims below.
            paths.push_back(cls_LogicaNegocio::mtd_Obtener_ColoresCarro(code, Cmd::ID).front().prd_ImgPathResource);
        }
        for (const auto& [slot, code] : car.prd_rines) {
            (void)slot;
            paths.push_back(cls_LogicaNegocio::mtd_Obtener_RinesCarro(code, Cmd::ID).front().prd_ImgPathResource);
        }
    }
    std::sort(paths.begin(), paths.end());
    // Cars can share paints and rims. std::unique removes only neighbouring duplicates, which is
    // why the sort comes first.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

void register_garage_pictures(platform::Resources& resources) {
    // Once the marker is present, a repeated call returns before painting anything.
    if (resources.has_picture(kInstalled)) {
        return;
    }
    // Leaves a picture that is already registered under the path in place, so existing artwork
    // takes precedence over the painted one.
    const auto add = [&resources](const std::string& path, platform::Picture picture) {
        if (!resources.has_picture(path)) {
            resources.add_picture(path, std::move(picture));
        }
    };
    add(kPlaceholder, placeholder());
    add(kKitButton, kit_button());
    for (std::size_t i = 0; i < kPartPictures.size(); ++i) {
        add(kPartPictures[i], part_picture(static_cast<int>(i)));
    }
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        for (const auto& [slot, code] : car.prd_colores) {
            (void)slot;
            const auto paint = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(code, Cmd::ID).front();
            // The paint coded "-" gets no swatch. Checking the path here as well as in `add`
            // avoids painting a swatch again for each car that shares the paint, because the
            // argument is built before `add` can refuse it.
            if (paint.prd_cod != "-" && !resources.has_picture(paint.prd_ImgPathResource)) {
                add(paint.prd_ImgPathResource,
                    paint_swatch(material_colour(resources, paint.prd_MaterialPathResource_Body)));
            }
        }
    }
    // Goes through the rim catalogue itself rather than through the cars, so a rim that no car
    // lists gets a picture too.
    for (const auto& rim : cls_LogicaNegocio::mtd_Obtener_RinesCarro("", Cmd::TODOS)) {
        const RimStyle style = rim_style(rim.prd_cod);
        add(rim.prd_ImgPathResource,
            rim_picture(material_colour(resources, rim.prd_MaterialPathResource_Rims), style.spokes, style.width,
                        style.dish));
    }
    // Has to stay last: if something above throws, the marker is absent and the next call fills in
    // what is still needed.
    add(kInstalled, installed());
}

}  // namespace content
