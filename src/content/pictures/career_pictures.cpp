/*
 * Draws the career screens' pictures as pixels in memory and registers makers for them with the
 * engine's resources. A circuit's centreline is reduced to x and z, fitted into a box and stroked
 * on a Canvas as a wide edge with a narrower road on top, either alone as a map or over a
 * class-coloured card. Strokes go through a coverage layer that has to be opened before them and
 * closed with a colour afterwards. Registration stores closures that share one cache of
 * centrelines, and content registration loads the string tables first if there are none.
 */
#include "content/pictures/career_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "content/assets_dir.h"
#include "content/tracks/track_layout.h"
#include "platform/engine.h"
#include "rules/catalogue_tables.h"

namespace content {

namespace {

// A picture drawn into with straight-alpha "over" blending.
class Canvas {
  public:
    Canvas(int w, int h) {
        pic_.width = w;
        pic_.height = h;
        pic_.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    // Pixels outside the picture are dropped here, so shapes may hang over its edges. Colour is
    // stored unmultiplied by alpha, which is why the sum is divided by the resulting alpha: white
    // at alpha 0.5 over opaque black gives alpha 1 and 128 in the colour bytes, while over an
    // empty pixel it keeps pure white at alpha 0.5.
    void blend(int x, int y, glm::vec4 c) {
        if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height || c.a <= 0.0f) {
            return;
        }
        std::uint8_t* p = &pic_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pic_.width) +
                                      static_cast<std::size_t>(x)) *
                                     4];
        const float da = p[3] / 255.0f;
        const float oa = c.a + da * (1.0f - c.a);
        for (int i = 0; i < 3; ++i) {
            const float d = p[i] / 255.0f;
            const float o = oa > 0.0f ? (c[i] * c.a + d * da * (1.0f - c.a)) / oa : 0.0f;
            p[i] = static_cast<std::uint8_t>(std::clamp(o, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        p[3] = static_cast<std::uint8_t>(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    void vertical_gradient(glm::vec4 top, glm::vec4 bottom) {
        for (int y = 0; y < pic_.height; ++y) {
            // A picture one pixel high would divide by zero here, so it takes the top colour.
            const float t =
                pic_.height > 1 ? static_cast<float>(y) / static_cast<float>(pic_.height - 1) : 0.0f;
            const glm::vec4 c = top + (bottom - top) * t;
            for (int x = 0; x < pic_.width; ++x) {
                blend(x, y, c);
            }
        }
    }
    // A soft-edged disc.
    void disc(glm::vec2 centre, float radius, glm::vec4 c) {
        const int x0 = static_cast<int>(std::floor(centre.x - radius - 1));
        const int x1 = static_cast<int>(std::ceil(centre.x + radius + 1));
        const int y0 = static_cast<int>(std::floor(centre.y - radius - 1));
        const int y1 = static_cast<int>(std::ceil(centre.y + radius + 1));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - centre.x,
                                           static_cast<float>(y) + 0.5f - centre.y);
                // The edge fades over one pixel: with radius 10, a pixel centre 9.5 away is fully
                // covered, one at 10 is half covered and one at 10.5 is untouched.
                const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                if (cover > 0.0f) {
                    // Stamps overlap along a line: keep the strongest cover instead of adding up.
                    keep_max(x, y, c, cover);
                }
            }
        }
    }
    // From here until end_layer, discs record only their coverage and their colour is ignored.
    // Without this, the overlapping stamps of a translucent line would blend repeatedly and grow
    // darker in the middle.
    void begin_layer() {
        layer_.assign(static_cast<std::size_t>(pic_.width) * static_cast<std::size_t>(pic_.height), 0.0f);
    }
    void end_layer(glm::vec4 c) {
        for (int y = 0; y < pic_.height; ++y) {
            for (int x = 0; x < pic_.width; ++x) {
                const float cover =
                    layer_[static_cast<std::size_t>(y) * static_cast<std::size_t>(pic_.width) +
                           static_cast<std::size_t>(x)];
                if (cover > 0.0f) {
                    blend(x, y, {c.r, c.g, c.b, c.a * cover});
                }
            }
        }
        // An empty layer is how keep_max knows that none is open, so later discs blend straight
        // into the picture again.
        layer_.clear();
    }
    // Stamps discs along the line, with no colour of its own, so it belongs between begin_layer
    // and end_layer. A closed line also joins its last point to the first through the modulo; an
    // open one stops one segment earlier. No points means no stamps.
    void stroke(const std::vector<glm::vec2>& line, float radius, bool closed) {
        const std::size_t n = line.size();
        for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
            const glm::vec2 a = line[i];
            const glm::vec2 b = line[(i + 1) % n];
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            // Truncation can stretch the spacing a little: a segment 3 pixels long gets 4 steps of
            // 0.75, one of 2 pixels gets 2 steps of 1. The minimum of one step keeps a zero-length
            // segment from dividing by zero.
            const int steps = std::max(1, static_cast<int>(length / 0.75f));
            for (int s = 0; s <= steps; ++s) {
                disc(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)), radius, {});
            }
        }
    }
    // Moves the pixels out, so the canvas is not to be drawn on afterwards.
    platform::Picture take() { return std::move(pic_); }

  private:
    void keep_max(int x, int y, glm::vec4 c, float cover) {
        if (layer_.empty()) {
            blend(x, y, {c.r, c.g, c.b, c.a * cover});
            return;
        }
        // The layer is indexed directly, so it needs its own bounds check; blend does this for the
        // other path.
        if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height) {
            return;
        }
        float& l = layer_[static_cast<std::size_t>(y) * static_cast<std::size_t>(pic_.width) +
                          static_cast<std::size_t>(x)];
        l = std::max(l, cover);
    }

    platform::Picture pic_;
    std::vector<float> layer_;
};

// The centreline fitted into a box (north up: +z is up the picture).
std::vector<glm::vec2> fit(const std::vector<glm::vec2>& points, glm::vec2 origin, glm::vec2 size) {
    if (points.empty()) {
        return {};
    }
    glm::vec2 lo = points.front();
    glm::vec2 hi = points.front();
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The floor keeps the divisions below finite when the points share an x or a y.
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-3f));
    // One scale for both axes keeps the circuit's proportions. Points spanning 100 by 50 in a box
    // of 200 by 200 get scale 2, use 200 by 100, and are moved down 50 to sit centred.
    const float scale = std::min(size.x / extent.x, size.y / extent.y);
    const glm::vec2 used = extent * scale;
    const glm::vec2 offset = origin + (size - used) * 0.5f;
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const glm::vec2& p : points) {
        // Picture rows grow downwards, so y is measured from the highest point to put north at the
        // top.
        out.push_back({offset.x + (p.x - lo.x) * scale, offset.y + (hi.y - p.y) * scale});
    }
    return out;
}

void draw_map(Canvas& c, const std::vector<glm::vec2>& fitted, float width, glm::vec4 road, glm::vec4 edge) {
    if (fitted.empty()) {
        return;
    }
    c.begin_layer();
    // The edge goes first and shows as 2 pixels on either side of the road: for width 7 the radii
    // are 5.5 and 3.5.
    c.stroke(fitted, width * 0.5f + 2.0f, true);
    c.end_layer(edge);
    c.begin_layer();
    c.stroke(fitted, width * 0.5f, true);
    c.end_layer(road);
    // The start and finish: a chequered dot where the lap begins.
    c.disc(fitted.front(), width * 0.9f, {0.05f, 0.05f, 0.05f, 1.0f});
    // No layer is open here, so both discs blend directly with their own colours; the smaller
    // amber one leaves a dark ring around itself.
    c.disc(fitted.front(), width * 0.6f, {1.0f, 0.71f, 0.0f, 1.0f});
}

std::vector<glm::vec2> centreline_of(const std::string& circuit) {
    std::vector<glm::vec2> out;
    try {
        for (const glm::vec3& p : load_track(circuit).points) {
            out.push_back({p.x, p.z});
        }
    } catch (const std::exception&) {
        // A circuit without its data file draws a card without a map; the race itself reports it.
    }
    return out;
}

}  // namespace

// Letters outside A to D, including the '?' used when a path has no letter, get the neutral
// grey-blue.
glm::vec4 class_colour(char class_letter) {
    switch (class_letter) {
        case 'D':
            return {0.13f, 0.45f, 0.62f, 1.0f};
        case 'C':
            return {0.16f, 0.55f, 0.38f, 1.0f};
        case 'B':
            return {0.62f, 0.38f, 0.12f, 1.0f};
        case 'A':
            return {0.62f, 0.14f, 0.20f, 1.0f};
        default:
            return {0.30f, 0.34f, 0.40f, 1.0f};
    }
}

platform::Picture track_map_picture(const std::vector<glm::vec2>& centreline, int width, int height,
                                    glm::vec4 road, glm::vec4 edge) {
    Canvas c(width, height);
    // Margin and road width follow the shorter side: at 256 by 256 the margin is 20.48 and the
    // road 8.96 wide.
    const float margin = static_cast<float>(std::min(width, height)) * 0.08f;
    draw_map(c, fit(centreline, {margin, margin}, {width - 2 * margin, height - 2 * margin}),
             static_cast<float>(std::min(width, height)) * 0.035f, road, edge);
    return c.take();
}

platform::Picture event_card_picture(char class_letter, const std::vector<glm::vec2>& centreline) {
    constexpr int kW = 300;
    constexpr int kH = 420;
    Canvas c(kW, kH);
    const glm::vec4 base = class_colour(class_letter);
    c.vertical_gradient(glm::vec4(glm::vec3(base) * 1.15f, 1.0f), glm::vec4(glm::vec3(base) * 0.35f, 1.0f));
    // Diagonal speed lines, faint, across the top.
    for (int i = 0; i < 6; ++i) {
        const float y = 20.0f + 32.0f * static_cast<float>(i);
        // Both ends lie 20 pixels outside the card, so the round ends of the stroke stay out of
        // sight.
        std::vector<glm::vec2> line{{-20.0f, y + 60.0f}, {kW + 20.0f, y - 40.0f}};
        c.begin_layer();
        c.stroke(line, 1.2f, false);
        c.end_layer({1.0f, 1.0f, 1.0f, 0.06f});
    }
    draw_map(c, fit(centreline, {34.0f, 70.0f}, {kW - 68.0f, 170.0f}), 7.0f, {0.93f, 0.95f, 0.97f, 1.0f},
             {0.02f, 0.03f, 0.05f, 0.75f});
    // The lower part darkens for the texts laid over it.
    Canvas shade(kW, kH);
    for (int y = 250; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The shading ramps from nothing at row 250 to alpha 0.45 at row 290 and then stays
            // there. The map's box ends at row 240, above it.
            c.blend(x, y, {0.0f, 0.0f, 0.0f, 0.45f * std::min(1.0f, static_cast<float>(y - 250) / 40.0f)});
        }
    }
    return c.take();
}

platform::Picture closed_card_picture() {
    constexpr int kW = 300;
    constexpr int kH = 420;
    Canvas c(kW, kH);
    c.vertical_gradient({0.12f, 0.14f, 0.17f, 1.0f}, {0.06f, 0.07f, 0.09f, 1.0f});
    // Slanted stripes 14 pixels wide and about 31 apart. Each leans 252 pixels to the right on its
    // way up, so the count starts far to the left to fill the top left corner too.
    for (int i = -8; i < 16; ++i) {
        const float x = static_cast<float>(i) * 36.0f;
        std::vector<glm::vec2> line{{x, static_cast<float>(kH)}, {x + kH * 0.6f, 0.0f}};
        c.begin_layer();
        c.stroke(line, 7.0f, false);
        c.end_layer({1.0f, 1.0f, 1.0f, 0.035f});
    }
    return c.take();
}

void register_career_pictures(platform::Engine& engine) {
    auto& resources = engine.resources();
    // Made on first use: a race or a script that never opens event selection pays nothing for them.
    // The circuits' centrelines are read once, by whichever picture needs one first.
    auto lines = std::make_shared<std::map<std::string, std::vector<glm::vec2>>>();
    // Each maker holds a copy of this closure and with it a share of the map, which therefore
    // outlives this function. References into a std::map stay valid as entries are added. A
    // circuit that fails to load is cached as an empty line, so it is not tried again.
    auto line_of = [lines](const std::string& circuit) -> const std::vector<glm::vec2>& {
        auto it = lines->find(circuit);
        if (it == lines->end()) {
            it = lines->emplace(circuit, centreline_of(circuit)).first;
        }
        return it->second;
    };
    for (const std::string& code : track_codes()) {
        // Not the race's "Images/Pistas/..." pictures: a race draws its own from the built track.
        const std::string path = "screens/maps/" + code;
        if (!resources.has_picture(path)) {
            resources.add_picture_maker(path, [line_of, code] {
                return track_map_picture(line_of(code), 256, 256, {0.93f, 0.95f, 0.97f, 1.0f},
                                         {0.02f, 0.03f, 0.05f, 0.8f});
            });
        }
    }
    if (!resources.has_picture("Images/Eventos/img_Evento_NoDisponible")) {
        resources.add_picture_maker("Images/Eventos/img_Evento_NoDisponible", [] { return closed_card_picture(); });
    }
    // The catalogue's rows as they are: the event query would draw robot colours from the run's
    // random source.
    for (const auto& fila : catalogue_tables::filas_eventos()) {
        const auto& e = fila.evento;
        if (e.prd_img_imagen_evento.empty() || resources.has_picture(e.prd_img_imagen_evento)) {
            continue;
        }
        // "…_Clase_D_X003": the class letter is the last character before the circuit code.
        const std::string& path = e.prd_img_imagen_evento;
        // For "…_Clase_D_X003" the last underscore precedes X003 and the character before it is D.
        // A path with no underscore, or only a leading one, has no such character and gets '?'.
        const std::size_t cut = path.rfind('_');
        const char letter = cut != std::string::npos && cut > 0 ? path[cut - 1] : '?';
        // The letter and circuit are captured by value because the maker runs later, after this
        // loop has ended.
        resources.add_picture_maker(path, [line_of, letter, circuit = std::string(e.prd_cod_circuito)] {
            return event_card_picture(letter, line_of(circuit));
        });
    }
}

void register_career_content(platform::Engine& engine) {
    auto& strings = engine.services().strings();
    // String tables that are already loaded are kept rather than read again.
    if (strings.languages().empty()) {
        strings.load_folder(assets_dir() / "strings");
    }
    register_career_pictures(engine);
}

}  // namespace content
