#include "content/cars/car_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

namespace content {
namespace {

// Points of a half cross-section, from the floor's centre out and up to the roof's centre.
constexpr int kPoints = 10;
// Section spacing along the car, metres.
constexpr float kStep = 0.08f;

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small, steady nudge per model name: -1..1.
float nudge(const std::string& name, int which) {
    std::uint32_t h = 2166136261u + static_cast<std::uint32_t>(which) * 16777619u;
    for (char c : name) {
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

struct Shape {
    const CarModel& model;
    BodyProfile p;
    float half_length;
    float clearance;
    float arch_radius;

    // 0 at the nose, 1 at the tail.
    float share(float z) const { return std::clamp((half_length - z) / model.length, 0.0f, 1.0f); }

    float belt(float z) const {
        // A slight wedge: the waist rises towards the tail.
        return model.height * (p.belt + 0.03f * (share(z) - 0.5f));
    }

    float top(float z) const {
        const float s = share(z);
        const float h = model.height;
        struct Key {
            float s, y;
        };
        const float belt_front = p.belt + 0.02f;
        const std::array<Key, 9> keys = {{{0.0f, p.nose - 0.08f},
                                          {0.035f, p.nose},
                                          {0.12f, p.nose + 0.04f},
                                          {p.screen_base, std::max(belt_front, p.nose + 0.06f)},
                                          {p.screen_top, 1.0f},
                                          {p.roof_end, 0.97f},
                                          {p.deck, p.boot},
                                          {0.975f, p.tail + 0.02f},
                                          {1.0f, p.tail - 0.06f}}};
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (s <= keys[i].s) {
                const float t = (s - keys[i - 1].s) / std::max(keys[i].s - keys[i - 1].s, 1e-4f);
                // The roof and the windscreen's top edge round off; the rest is straight lines.
                const float e = (i == 4 || i == 5) ? smooth01(t) * 0.3f + t * 0.7f : t;
                return h * (keys[i - 1].y + (keys[i].y - keys[i - 1].y) * e);
            }
        }
        return h * keys.back().y;
    }

    // Half the body's width at z: full amidships, drawn in at the nose and tail.
    float half_width(float z) const {
        const float u = std::fabs(z) / half_length;
        const float ends = z > 0.0f ? 0.17f : 0.13f;
        const float t = std::clamp((u - 0.66f) / 0.34f, 0.0f, 1.0f);
        return model.width * 0.5f * (1.0f - ends * t * t);
    }

    // How far the sill is lifted by a wheel arch at z (0 away from the wheels).
    float arch(float z) const {
        float lift = 0.0f;
        for (float wz : {model.wheelbase * 0.5f, -model.wheelbase * 0.5f}) {
            const float dz = z - wz;
            if (std::fabs(dz) < arch_radius) {
                const float y = model.wheel_radius + std::sqrt(arch_radius * arch_radius - dz * dz);
                lift = std::max(lift, y - clearance);
            }
        }
        return lift;
    }

    std::array<glm::vec3, kPoints> section(float z) const {
        const float w = half_width(z);
        const float roof = top(z);
        const float waist = std::min(belt(z), roof - 0.02f);
        const float lift = arch(z);
        const float floor_y = clearance + (std::fabs(z) > half_length - 0.35f ? 0.1f : 0.0f);
        const float sill = floor_y + lift;
        // Inside the wheels: the arch liner keeps clear of the tyre.
        const float inner = model.track * 0.5f - 0.2f;
        const float cabin = std::max(roof - waist, 0.0f);
        const float cw = w * p.cabin_width;
        std::array<glm::vec3, kPoints> s{};
        s[0] = {0.0f, floor_y, z};
        s[1] = {inner, lift > 0.0f ? sill : floor_y, z};
        s[2] = {w * 0.97f, sill, z};
        s[3] = {w, sill + 0.08f, z};
        s[4] = {w, std::max(waist - 0.12f, sill + 0.1f), z};
        s[5] = {w * 0.97f, waist, z};
        if (cabin > 0.05f) {
            s[6] = {w * 0.93f, waist + 0.03f, z};
            s[7] = {cw * 1.02f, roof - std::min(0.06f, cabin * 0.3f), z};
            s[8] = {cw * 0.75f, roof - 0.005f, z};
        } else {
            // Bonnet and boot: a gentle crown.
            s[6] = {w * 0.90f, roof - 0.035f, z};
            s[7] = {cw * 1.02f, roof - 0.012f, z};
            s[8] = {cw * 0.75f, roof - 0.004f, z};
        }
        s[9] = {0.0f, roof, z};
        // Over a wheel the wing rises to cover the arch, falling away to the bonnet's crown.
        if (lift > 0.0f) {
            const float wing = sill + 0.1f;
            s[5].y = std::max(s[5].y, wing);
            s[6].y = std::max(s[6].y, wing - 0.01f);
            s[7].y = std::max(s[7].y, std::min(wing - 0.08f, s[6].y));
            s[4].y = std::min(s[4].y, s[5].y - 0.02f);
            s[4].y = std::max(s[4].y, s[3].y + 0.02f);
        }
        return s;
    }
};

Shape shape_of(const CarModel& model) {
    Shape s{model, body_profile(model), model.length * 0.5f, 0.0f, model.wheel_radius + 0.07f};
    s.clearance = std::max(0.12f, model.wheel_radius * 0.45f);
    return s;
}

// A grid of sections (rows) by profile points (columns) on one side, with normals averaged over
// the faces around each vertex; `mirror` builds the right side.
struct Grid {
    std::vector<std::array<glm::vec3, kPoints>> rows;
};

void add_grid(platform::Mesh& m, const Grid& g, bool mirror, int col0, int col1, int row0, int row1, float lift) {
    const int rows = row1 - row0 + 1;
    const int cols = col1 - col0 + 1;
    if (rows < 2 || cols < 2) {
        return;
    }
    const auto P = [&](int r, int c) {
        glm::vec3 p = g.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        if (mirror) p.x = -p.x;
        return p;
    };
    std::vector<glm::vec3> normals(static_cast<std::size_t>(rows * cols), glm::vec3(0.0f));
    const auto face_normal = [&](int r, int c) {
        // Rows run nose to tail (-Z), columns from the floor out, up and round to the roof: on
        // the left side cross(row, column) points out; mirroring turns the cross product over.
        glm::vec3 n = glm::cross(P(r + 1, c) - P(r, c), P(r, c + 1) - P(r, c));
        return mirror ? -n : n;
    };
    for (int r = row0; r < row1; ++r) {
        for (int c = col0; c < col1; ++c) {
            const glm::vec3 n = face_normal(r, c);
            for (auto [dr, dc] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                normals[static_cast<std::size_t>((r + dr - row0) * cols + (c + dc - col0))] += n;
            }
        }
    }
    const auto first = static_cast<std::uint32_t>(m.vertex_count());
    for (int r = row0; r <= row1; ++r) {
        for (int c = col0; c <= col1; ++c) {
            glm::vec3 n = normals[static_cast<std::size_t>((r - row0) * cols + (c - col0))];
            n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
            m.add_vertex(P(r, c) + n * lift, n,
                         {static_cast<float>(c) / (kPoints - 1), static_cast<float>(r) / static_cast<float>(g.rows.size())});
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            const auto a = first + static_cast<std::uint32_t>(r * cols + c);
            const auto b = a + 1;
            const auto d = a + static_cast<std::uint32_t>(cols);
            const auto e = d + 1;
            if (mirror) {
                m.add_triangle(a, b, d);
                m.add_triangle(b, e, d);
            } else {
                m.add_triangle(a, d, b);
                m.add_triangle(b, d, e);
            }
        }
    }
}

// Closes an end of the shell with a fan over its section, facing `normal_z`.
void add_cap(platform::Mesh& m, const std::array<glm::vec3, kPoints>& s, float normal_z) {
    // Tilted up a little, as a real nose and tail curve over: the flat end then catches the sky.
    const glm::vec3 n = glm::normalize(glm::vec3(0.0f, 0.45f, normal_z));
    glm::vec3 centre(0.0f);
    for (const auto& p : s) centre += p;
    centre /= static_cast<float>(kPoints);
    centre.x = 0.0f;
    const auto c = m.add_vertex(centre, n, {0.5f, 0.5f});
    std::vector<glm::vec3> ring;
    for (int i = 0; i < kPoints; ++i) ring.push_back(s[static_cast<std::size_t>(i)]);
    for (int i = kPoints - 2; i >= 1; --i) ring.push_back({-s[static_cast<std::size_t>(i)].x, s[static_cast<std::size_t>(i)].y, s[static_cast<std::size_t>(i)].z});
    std::vector<std::uint32_t> ids;
    for (const auto& p : ring) ids.push_back(m.add_vertex(p, n, {0.5f, 0.5f}));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto a = ids[i];
        const auto b = ids[(i + 1) % ids.size()];
        const glm::vec3 pa = m.positions[a], pb = m.positions[b];
        if (glm::dot(glm::cross(pa - centre, pb - centre), glm::vec3(0.0f, 0.0f, normal_z)) > 0.0f) {
            m.add_triangle(c, a, b);
        } else {
            m.add_triangle(c, b, a);
        }
    }
}

platform::Mesh box(glm::vec3 size, glm::vec3 centre) {
    platform::Mesh m;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : dirs) {
        const glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = centre + n * h;
        const glm::vec3 du = u * h, dv = v * h;
        const auto a = m.add_vertex(c - du - dv, n, {0, 0});
        const auto b = m.add_vertex(c + du - dv, n, {1, 0});
        const auto d = m.add_vertex(c - du + dv, n, {0, 1});
        const auto e = m.add_vertex(c + du + dv, n, {1, 1});
        if (glm::dot(glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]), n) > 0.0f) {
            m.add_triangle(a, b, d);
            m.add_triangle(b, e, d);
        } else {
            m.add_triangle(a, d, b);
            m.add_triangle(b, d, e);
        }
    }
    return m;
}

}  // namespace

BodyProfile body_profile(const CarModel& model) {
    BodyProfile p;
    switch (model.style) {
        case CarStyle::sedan:
            p = {0.35f, 0.50f, 0.73f, 0.85f, 0.53f, 0.60f, 0.68f, 0.64f, 0.74f};
            break;
        case CarStyle::coupe:
            p = {0.37f, 0.53f, 0.69f, 0.87f, 0.50f, 0.61f, 0.66f, 0.62f, 0.72f};
            break;
        case CarStyle::hatch:
            p = {0.32f, 0.46f, 0.80f, 0.94f, 0.55f, 0.60f, 0.72f, 0.68f, 0.76f};
            break;
        case CarStyle::roadster:
            p = {0.41f, 0.52f, 0.64f, 0.77f, 0.50f, 0.64f, 0.68f, 0.64f, 0.70f};
            break;
        case CarStyle::muscle:
            p = {0.43f, 0.57f, 0.73f, 0.86f, 0.58f, 0.63f, 0.68f, 0.64f, 0.72f};
            break;
        case CarStyle::supercar:
            p = {0.29f, 0.45f, 0.57f, 0.90f, 0.50f, 0.60f, 0.76f, 0.66f, 0.66f};
            break;
        case CarStyle::estate:
            p = {0.33f, 0.47f, 0.93f, 0.99f, 0.54f, 0.58f, 0.92f, 0.68f, 0.78f};
            break;
        case CarStyle::pickup:
            p = {0.31f, 0.42f, 0.56f, 0.60f, 0.62f, 0.62f, 0.64f, 0.64f, 0.82f};
            break;
    }
    // Two models of a style never share a silhouette.
    p.screen_base += 0.015f * nudge(model.model, 1);
    p.screen_top += 0.015f * nudge(model.model, 2);
    p.roof_end += 0.02f * nudge(model.model, 3);
    p.nose += 0.025f * nudge(model.model, 4);
    p.boot += 0.02f * nudge(model.model, 5);
    return p;
}

float body_top(const CarModel& model, float z) {
    return shape_of(model).top(z);
}

BodyMeshes make_body(const CarModel& model) {
    const Shape shape = shape_of(model);
    const BodyProfile& p = shape.p;
    Grid g;
    const int sections = std::max(8, static_cast<int>(model.length / kStep));
    std::vector<float> zs;
    for (int i = 0; i <= sections; ++i) {
        zs.push_back(shape.half_length - model.length * static_cast<float>(i) / static_cast<float>(sections));
    }
    for (float z : zs) g.rows.push_back(shape.section(z));
    const int last = static_cast<int>(g.rows.size()) - 1;
    const auto row_at = [&](float s) {
        return std::clamp(static_cast<int>(std::lround(s * static_cast<float>(sections))), 0, last);
    };

    BodyMeshes out;
    for (bool mirror : {false, true}) {
        add_grid(out.paint, g, mirror, 0, kPoints - 1, 0, last, 0.0f);
    }
    add_cap(out.paint, g.rows.front(), 1.0f);
    add_cap(out.paint, g.rows.back(), -1.0f);

    // Glass over the shell: windscreen and rear window across the roof's columns, side windows on
    // the flank between the pillars.
    const int ws0 = row_at(p.screen_base) + 1, ws1 = row_at(p.screen_top) - 1;
    const int rw0 = row_at(p.roof_end) + 1, rw1 = row_at(p.deck) - 1;
    for (bool mirror : {false, true}) {
        add_grid(out.windscreen, g, mirror, 7, 9, ws0, ws1, 0.012f);
        add_grid(out.rear_window, g, mirror, 7, 9, rw0, rw1, 0.012f);
    }
    const int sw0 = row_at(p.screen_base + (p.screen_top - p.screen_base) * 0.55f);
    const int sw1 = row_at(p.roof_end + (p.deck - p.roof_end) * 0.35f);
    add_grid(out.side_left, g, false, 6, 7, sw0, sw1, 0.012f);
    add_grid(out.side_right, g, true, 6, 7, sw0, sw1, 0.012f);

    // Bumpers, side skirts and a grille in dark plastic.
    const float w = model.width;
    const float bumper_h = std::max(0.14f, model.height * p.nose * 0.28f);
    const float floor_end = shape.clearance + 0.1f;
    out.trim.append(box({w * 0.88f, bumper_h, 0.12f}, {0.0f, floor_end + bumper_h * 0.5f, shape.half_length - 0.02f}));
    out.trim.append(box({w * 0.9f, bumper_h, 0.12f}, {0.0f, floor_end + bumper_h * 0.5f, -shape.half_length + 0.02f}));
    const float grille_y = model.height * p.nose - 0.1f;
    out.trim.append(box({w * 0.42f, std::max(0.06f, grille_y - floor_end - bumper_h - 0.02f), 0.04f},
                        {0.0f, (grille_y + floor_end + bumper_h) * 0.5f, shape.half_length - 0.01f}));
    const float sill_len = model.wheelbase - 2.0f * shape.arch_radius - 0.05f;
    if (sill_len > 0.2f) {
        for (float side : {1.0f, -1.0f}) {
            out.trim.append(box({0.05f, 0.1f, sill_len}, {side * (w * 0.5f - 0.005f), shape.clearance + 0.06f, 0.0f}));
        }
    }

    // Headlamps on the nose's shoulders; the tail lamps' place for the stop lights.
    const float lamp_y = model.height * p.nose - 0.07f;
    for (float side : {1.0f, -1.0f}) {
        out.head_lamps.append(box({w * 0.2f, 0.08f, 0.05f}, {side * w * 0.32f, lamp_y, shape.half_length - 0.03f}));
    }
    const float tail_y = model.height * p.tail - 0.09f;
    out.tail_lamp = {w * 0.33f, tail_y, -shape.half_length - 0.005f};
    out.tail_lamp_size = {w * 0.22f, 0.09f};
    return out;
}

}  // namespace content
