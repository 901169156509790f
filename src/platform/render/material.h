#pragma once
// What a surface looks like. Content builds these from tables (paint per colour code, rims, glass,
// lamps); the windowed backend turns them into shader inputs.
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

enum class MaterialKind {
    opaque,    // lit by the sun and the ambient light
    glass,     // lit, blended by colour alpha, drawn after every opaque surface
    emissive,  // lamps: colour shown at full strength whatever the light
    mark,      // tyre marks: blended like glass, each point as dark as its trail intensity
};

struct Material {
    glm::vec4 colour{1.0f};
    // Resource path of a picture multiplied into the colour; empty for none.
    std::string texture;
    MaterialKind kind = MaterialKind::opaque;
    // Highlight strength 0..1 and sharpness (paint and chrome high, tyres and road low).
    float specular = 0.1f;
    float shininess = 16.0f;
    // Extra light the surface gives off on top of its lit colour (a stop lamp that is on).
    glm::vec3 emission{0.0f};
    // Texture repeats per unit of uv (road and barrier textures tile along the track).
    float uv_scale = 1.0f;
    // Above 0: the texture is sampled again this many times per unit of uv and darkens or lightens
    // the first sample, so wide ground does not show its tiling.
    float detail_scale = 0.0f;
    // How much the surface mirrors the sky at grazing angles (car paint, glass, chrome).
    float gloss = 0.0f;
    // Lit from both sides, never culled (leaves, signs seen from behind).
    bool two_sided = false;
    // Glass is seen from both sides unless this is off: a car's windows then vanish from inside,
    // so the cockpit camera looks out through them.
    bool glass_from_behind = true;
};

}  // namespace platform
