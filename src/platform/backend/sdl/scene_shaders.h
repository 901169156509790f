#pragma once
// GLSL bodies for the world pass. They keep to what GLSL ES 3.00 accepts: explicit attribute
// locations, no implicit int/float conversions, precision set by the header.

namespace platform::sdl::shaders {

inline constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(u_model) * a_normal;
    v_uv = a_uv;
    gl_Position = u_view_projection * world;
}
)";

// u_mode: 0 lit surface, 1 lamp (unlit colour), 2 blob shadow (radial fade of the colour's alpha),
// 3 tyre mark (lit, alpha times the trail intensity carried in v).
inline constexpr const char* lit_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform int u_mode;
uniform vec4 u_colour;
uniform vec3 u_emission;
uniform int u_textured;
uniform sampler2D u_texture;
uniform float u_uv_scale;
uniform vec3 u_light_direction;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;
uniform float u_specular;
uniform float u_shininess;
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
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 to_light = -normalize(u_light_direction);
    float diffuse = max(dot(n, to_light), 0.0);
    vec3 to_eye = normalize(u_camera_position - v_world);
    vec3 halfway = normalize(to_light + to_eye);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), u_shininess) * u_specular : 0.0;
    vec3 lit = base.rgb * (u_ambient + u_light_colour * diffuse) + u_light_colour * highlight + u_emission;
    float alpha = u_mode == 3 ? base.a * clamp(v_uv.y, 0.0, 1.0) : base.a;
    out_colour = vec4(lit, alpha);
}
)";

}  // namespace platform::sdl::shaders
