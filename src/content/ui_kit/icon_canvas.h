#pragma once
// A small vector painter for the kit's icons and medals: shapes given by signed distance
// functions on a unit square (0..1, y down), filled with anti-aliased edges one pixel wide.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/picture.h"

namespace content::ui_kit {

// Negative inside, in units of the square.
using Shape = std::function<float(glm::vec2)>;

namespace shapes {
Shape circle(glm::vec2 centre, float radius);
Shape ring(glm::vec2 centre, float radius, float width);
Shape box(glm::vec2 centre, glm::vec2 half_size, float radius = 0.0f);
Shape segment(glm::vec2 a, glm::vec2 b, float width);
// A filled polygon, corners in order.
Shape polygon(std::vector<glm::vec2> corners);
// A ring's part from `from` to `to` (radians, clockwise from the right, y down).
Shape arc(glm::vec2 centre, float radius, float width, float from, float to);
// A polyline of segments.
Shape path(std::vector<glm::vec2> points, float width);
Shape star(glm::vec2 centre, float outer, float inner, int points = 5);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
// The shape's edge as a line of this width.
Shape outline(Shape a, float width);
}  // namespace shapes

class IconCanvas {
  public:
    explicit IconCanvas(int size);

    // Paints over what is there.
    void fill(const Shape& shape, glm::vec4 colour);
    // A fill whose colour runs from `top` at y0 to `bottom` at y1.
    void fill_gradient(const Shape& shape, glm::vec4 top, glm::vec4 bottom, float y0, float y1);
    // Takes the shape out of what is there (transparent).
    void erase(const Shape& shape);
    platform::Picture picture() const;
    int size() const { return size_; }

  private:
    template <class ColourAt>
    void paint(const Shape& shape, const ColourAt& colour_at);
    int size_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace content::ui_kit
