#pragma once
// GLSL bodies for the world pass. They keep to what GLSL ES 3.00 accepts: explicit attribute
// locations, no implicit int/float conversions, precision set by the header. Light is worked out
// per vertex: a software rasteriser (and a phone) spends its time per pixel, and the game's flat
// boxes and low meshes look the same either way.

namespace platform::sdl::shaders {

// u_mode: 0 lit surface, 1 lamp (unlit colour), 2 blob shadow (radial fade of the colour's alpha),
// 3 tyre mark (lit, alpha times the trail intensity carried in v).
inline constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
uniform mat4 u_view_projection;
uniform int u_mode;
uniform int u_two_sided;
uniform vec3 u_light_direction;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;
uniform float u_specular;
uniform float u_shininess;
out vec3 v_light;
out vec3 v_highlight;
out vec2 v_uv;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_light = vec3(1.0);
    v_highlight = vec3(0.0);
    if (u_mode == 0 || u_mode == 3) {
        vec3 n = normalize(mat3(a_model) * a_normal);
        vec3 to_light = -normalize(u_light_direction);
        vec3 to_eye = normalize(u_camera_position - world.xyz);
        // Glass is seen from both sides; its far side faces away from its normal.
        if (u_two_sided == 1 && dot(n, to_eye) < 0.0) {
            n = -n;
        }
        float diffuse = max(dot(n, to_light), 0.0);
        vec3 halfway = normalize(to_light + to_eye);
        float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), u_shininess) * u_specular : 0.0;
        v_light = u_ambient + u_light_colour * diffuse;
        v_highlight = u_light_colour * highlight;
    }
    gl_Position = u_view_projection * world;
}
)";

inline constexpr const char* lit_fragment = R"(
in vec3 v_light;
in vec3 v_highlight;
in vec2 v_uv;
uniform int u_mode;
uniform vec4 u_colour;
uniform vec3 u_emission;
uniform int u_textured;
uniform sampler2D u_texture;
uniform float u_uv_scale;
out vec4 out_colour;
void main() {
    vec4 base = u_colour;
    if (u_textured == 1 && u_mode != 3) {
        base *= texture(u_texture, v_uv * u_uv_scale);
    }
    if (u_mode == 2) {
        float r = length(v_uv * 2.0 - 1.0);
        out_colour = vec4(base.rgb, base.a * (1.0 - smoothstep(0.35, 1.0, r)));
        return;
    }
    if (u_mode == 1) {
        out_colour = vec4(base.rgb + u_emission, base.a);
        return;
    }
    vec3 lit = base.rgb * v_light + v_highlight + u_emission;
    float alpha = u_mode == 3 ? base.a * clamp(v_uv.y, 0.0, 1.0) : base.a;
    out_colour = vec4(lit, alpha);
}
)";

}  // namespace platform::sdl::shaders
