/*
 * Builds pictures from signed distance functions. The factories in shapes return closures that
 * hold their parameters by value, so a combined shape owns its parts and may outlive the variables
 * it was made from. IconCanvas samples a shape at the pixel centres, turns distance into coverage
 * and blends the colour over what earlier calls left, so the order of calls decides what lies on
 * top. Pixels stay premultiplied until picture() converts them to straight 8-bit colour.
 */
#include "content/ui_kit/icon_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace content::ui_kit {

namespace shapes {

Shape circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Shape ring(glm::vec2 centre, float radius, float width) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; };
}

Shape box(glm::vec2 centre, glm::vec2 half_size, float radius) {
    return [=](glm::vec2 p) {
        // Measures from a rectangle shrunk by radius, then grows it back to round the corners. For
        // half size (0.4, 0.1) and radius 0.06, the centre gives q = (-0.34, -0.04) and a result
        // of -0.04 - 0.06 = -0.1, the distance to the nearer side.
        const glm::vec2 q = glm::abs(p - centre) - half_size + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape segment(glm::vec2 a, glm::vec2 b, float width) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a;
        const glm::vec2 ba = b - a;
        // The clamp gives round ends. The 1e-9 floor avoids 0/0 when a equals b, which then yields
        // a dot.
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - width * 0.5f;
    };
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossed, so
// either winding works. Needs at least one corner, and neighbouring corners must differ because
// the edge's squared length is a divisor.
Shape polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i];
            const glm::vec2 w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // One comparison includes its end and the other does not, so a corner level with p is
            // not counted for both of its edges.
            const bool c1 = p.y >= v[i].y;
            const bool c2 = p.y < v[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                s = -s;
            }
        }
        return s * std::sqrt(d);
    };
}

Shape arc(glm::vec2 centre, float radius, float width, float from, float to) {
    const Shape band = ring(centre, radius, width);
    const glm::vec2 a = centre + radius * glm::vec2(std::cos(from), std::sin(from));
    const glm::vec2 b = centre + radius * glm::vec2(std::cos(to), std::sin(to));
    return [=](glm::vec2 p) {
        float angle = std::atan2(p.y - centre.y, p.x - centre.x);
        const float two_pi = 2.0f * std::numbers::pi_v<float>;
        // atan2 gives -pi to pi, so the angle is shifted into the turn that starts at `from`. For
        // a sweep of pi to 2 pi, a point straight above the centre gives -pi/2, becomes 1.5 pi and
        // falls inside.
        while (angle < from) {
            angle += two_pi;
        }
        while (angle > from + two_pi) {
            angle -= two_pi;
        }
        if (angle <= to) {
            return band(p);
        }
        // Outside the sweep: round caps at both ends.
        return std::min(glm::length(p - a), glm::length(p - b)) - width * 0.5f;
    };
}

Shape path(std::vector<glm::vec2> points, float width) {
    // Needs at least two points. The segments' round ends also round the joints.
    Shape out = segment(points[0], points[1], width);
    for (std::size_t i = 2; i < points.size(); ++i) {
        out = unite(out, segment(points[i - 1], points[i], width));
    }
    return out;
}

Shape star(glm::vec2 centre, float outer, float inner, int points) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -pi/2, which is up because y runs down, and alternates outer and inner
        // corners; five points give steps of 36 degrees.
        const float angle = -std::numbers::pi_v<float> / 2.0f +
                            static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return polygon(std::move(corners));
}

Shape unite(Shape a, Shape b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Shape subtract(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so the larger value is negative just where p is in
    // a and not in b.
    return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Shape intersect(Shape a, Shape b) {
    return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Shape outline(Shape a, float width) {
    // The line straddles the edge, so half its width lies outside the original shape.
    return [=](glm::vec2 p) { return std::abs(a(p)) - width * 0.5f; };
}

}  // namespace shapes

IconCanvas::IconCanvas(int size)
    : size_(size), pixels_(static_cast<std::size_t>(size) * size, glm::vec4(0.0f)) {}

template <class ColourAt>
void IconCanvas::paint(const Shape& shape, const ColourAt& colour_at) {
    // At size 64 a pixel is 1/64 wide: a centre on the edge gets cover 0.5, one 1/128 inside gets
    // 1, and one 1/128 outside gets 0.
    const float unit = 1.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit};
            // Coverage from the distance in pixels: a one-pixel ramp across the edge.
            const float cover = std::clamp(0.5f - shape(p) / unit, 0.0f, 1.0f);
            if (cover <= 0.0f) {
                continue;
            }
            const glm::vec4 c = colour_at(p.y);
            const float a = c.a * cover;
            glm::vec4& dst = pixels_[static_cast<std::size_t>(y) * size_ + x];
            // Premultiplied "over" blending: white at alpha 0.5 on opaque black gives colour 0.5
            // and alpha 0.5 + 0.5 = 1.
            dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1.0f - a);
        }
    }
}

void IconCanvas::fill(const Shape& shape, glm::vec4 colour) {
    paint(shape, [&](float) { return colour; });
}

void IconCanvas::fill_gradient(const Shape& shape, glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
    paint(shape, [&](float y) {
        // y0 and y1 are heights on the canvas, not in the shape; beyond them the end colours hold.
        const float t = std::clamp((y - y0) / std::max(y1 - y0, 1e-6f), 0.0f, 1.0f);
        return top + (bottom - top) * t;
    });
}

void IconCanvas::erase(const Shape& shape) {
    const float unit = 1.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit};
            const float cover = std::clamp(0.5f - shape(p) / unit, 0.0f, 1.0f);
            // Scales all four channels, since premultiplied colour has to shrink along with alpha.
            pixels_[static_cast<std::size_t>(y) * size_ + x] *= 1.0f - cover;
        }
    }
}

platform::Picture IconCanvas::picture() const {
    platform::Picture out{size_, size_, std::vector<std::uint8_t>(pixels_.size() * 4)};
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const glm::vec4 c = pixels_[i];
        // A fully transparent pixel has no colour to recover, so it becomes white and the division
        // by zero is avoided.
        const glm::vec3 straight = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(1.0f);
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        out.rgba[i * 4 + 0] = byte(straight.r);
        out.rgba[i * 4 + 1] = byte(straight.g);
        out.rgba[i * 4 + 2] = byte(straight.b);
        out.rgba[i * 4 + 3] = byte(c.a);
    }
    return out;
}

}  // namespace content::ui_kit
