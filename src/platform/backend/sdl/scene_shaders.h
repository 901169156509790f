#pragma once
// GLSL bodies for the world pass. They keep to what GLSL ES 3.00 accepts: explicit attribute
// locations, no implicit int/float conversions, precision set by the header (and highp where the
// shadow lookup needs it). Light is worked out per vertex, the sun's shadow and the textures per
// pixel: a software rasteriser (and a phone) spends its time per pixel. Colours arrive in linear
// light (the renderer decodes sRGB uniforms; textures are decoded here) and leave encoded as sRGB,
// both with a square for sRGB's curve.

namespace platform::sdl::shaders {

// The world's surfaces, compiled once for each kind of surface that is drawn: a software
// rasteriser runs both sides of a branch under masks, so what a surface does not need is left out
// by the preprocessor instead of skipped at run time. The renderer defines
//   MODE       0 lit surface, 1 lamp (unlit colour), 2 blob shadow (radial fade of the colour's
//              alpha), 3 tyre mark (lit, alpha times the trail intensity carried in v);
//   TEXTURED   the material's picture multiplies the colour;
//   DETAIL     ground: the picture's alpha holds a broad noise, sampled far larger;
//   SHADOWS    the sun's shadow map darkens what it hides;
//   TWO_SIDED  the side facing the camera is lit (glass, leaves).
inline constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
uniform mat4 u_view_projection;
uniform mat4 u_light_matrix;
uniform vec3 u_light_direction;
uniform vec3 u_light_colour;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_camera_position;
uniform float u_specular;
uniform float u_shininess;
uniform float u_gloss;
uniform vec2 u_fog_range;
#if MODE == 0 || MODE == 3
// Light that reaches the surface whatever the sun's shadow, and what is added on top of the lit
// colour (the sky's sheen); in shadowed variants the sun's share comes apart so the map can hide it.
out vec3 v_light;
out vec3 v_added;
#if SHADOWS
out vec3 v_sun;
out vec3 v_highlight;
#endif
#endif
out vec2 v_uv;
out float v_fog;
#if SHADOWS
out highp vec3 v_shadow;
#endif
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_uv = a_uv;
    vec3 n = vec3(0.0, 1.0, 0.0);
#if MODE == 0 || MODE == 3
    n = normalize(mat3(a_model) * a_normal);
    vec3 to_light = -normalize(u_light_direction);
    vec3 to_eye = normalize(u_camera_position - world.xyz);
#if TWO_SIDED
    // Glass is seen from both sides; its far side faces away from its normal.
    if (dot(n, to_eye) < 0.0) {
        n = -n;
    }
#endif
    float diffuse = max(dot(n, to_light), 0.0);
    vec3 halfway = normalize(to_light + to_eye);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), u_shininess) * u_specular : 0.0;
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    // Glossy paint mirrors the sky at grazing angles and darkens a little where it faces away.
    float facing = max(dot(n, to_eye), 0.0);
    float fresnel = pow(1.0 - facing, 4.0);
    ambient *= 1.0 - 0.25 * u_gloss * fresnel;
#if SHADOWS
    v_light = ambient;
    v_added = u_sky_ambient * (u_gloss * fresnel);
    v_sun = u_light_colour * diffuse;
    v_highlight = u_light_colour * highlight;
#else
    v_light = ambient + u_light_colour * diffuse;
    v_added = u_light_colour * highlight + u_sky_ambient * (u_gloss * fresnel);
#endif
#endif
#if SHADOWS
    // Pushed off the surface along its normal so that it does not shadow itself.
    vec4 s = u_light_matrix * vec4(world.xyz + n * 0.06, 1.0);
    v_shadow = s.xyz * 0.5 + 0.5;
#endif
    float distance_to_eye = length(u_camera_position - world.xyz);
    v_fog = u_fog_range.y > u_fog_range.x
                ? clamp((distance_to_eye - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0)
                : 0.0;
    v_fog *= v_fog * (3.0 - 2.0 * v_fog);
    gl_Position = u_view_projection * world;
}
)";

inline constexpr const char* lit_fragment = R"(
#if MODE == 0 || MODE == 3
in vec3 v_light;
in vec3 v_added;
#if SHADOWS
in vec3 v_sun;
in vec3 v_highlight;
#endif
#endif
in vec2 v_uv;
in float v_fog;
#if SHADOWS
in highp vec3 v_shadow;
uniform highp sampler2DShadow u_shadow_map;
#endif
uniform vec4 u_colour;
uniform vec3 u_emission;
uniform sampler2D u_texture;
uniform float u_uv_scale;
uniform float u_detail_scale;
uniform vec3 u_fog_colour;
out vec4 out_colour;
// sRGB's curve taken as a square (close to its 2.2 power, and far cheaper per pixel).
vec3 encode(vec3 linear_colour) {
    return sqrt(clamp(linear_colour, 0.0, 1.0));
}
void main() {
    vec4 base = u_colour;
#if TEXTURED && MODE != 3
    vec4 t = texture(u_texture, v_uv * u_uv_scale);
    base.rgb *= t.rgb * t.rgb;
#if DETAIL
    // Ground pictures keep a broad noise in their alpha: sampled far larger, it breaks up the
    // tiling of wide ground.
    float broad = texture(u_texture, v_uv * u_detail_scale).a;
    base.rgb *= 0.55 + 0.9 * broad;
#else
    base.a *= t.a;
#endif
#endif
#if MODE == 2
    float r = length(v_uv * 2.0 - 1.0);
    out_colour = vec4(encode(base.rgb), base.a * (1.0 - smoothstep(0.35, 1.0, r)) * (1.0 - v_fog));
#elif MODE == 1
    out_colour = vec4(encode(mix(base.rgb + u_emission, u_fog_colour, v_fog * 0.6)), base.a);
#else
#if SHADOWS
    float lit_by_sun = 1.0;
    if (v_shadow.z < 1.0 && v_shadow.z > 0.0) {
        lit_by_sun = texture(u_shadow_map, v_shadow);
    }
    vec3 lit = base.rgb * (v_light + v_sun * lit_by_sun) + v_highlight * lit_by_sun + v_added + u_emission;
#else
    vec3 lit = base.rgb * v_light + v_added + u_emission;
#endif
    lit = mix(lit, u_fog_colour, v_fog);
#if MODE == 3
    float alpha = base.a * clamp(v_uv.y, 0.0, 1.0);
#else
    float alpha = base.a;
#endif
    out_colour = vec4(encode(lit), alpha);
#endif
}
)";

// The sun's depth: only positions matter.
inline constexpr const char* depth_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
uniform mat4 u_view_projection;
void main() {
    gl_Position = u_view_projection * (a_model * vec4(a_position, 1.0));
}
)";

inline constexpr const char* depth_fragment = R"(
out vec4 out_colour;
void main() {
    out_colour = vec4(1.0);
}
)";

// The sky behind everything: one triangle over the screen at the far plane, drawn after the opaque
// world so that only uncovered pixels pay for it. A gradient from the horizon up, the sun's disc and
// glow, and three rings of hills (nearest darkest) whose heights vary with the bearing; the heights
// are worked out once into a row of texels by bearing (red the nearest ring, blue the farthest, as
// shares of the nearest ring's greatest height).
inline constexpr const char* sky_vertex = R"(
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera_position;
out vec3 v_ray;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far_point = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
    v_ray = far_point.xyz / far_point.w - u_camera_position;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Full precision throughout: the ray runs to the far plane (its squared length is far beyond a
// half float's range), and the sun's disc and the ridges need finer steps than half floats keep
// near 1 and near pi.
inline constexpr const char* sky_fragment = R"(
precision highp float;
in vec3 v_ray;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_to_sun;
uniform vec3 u_sun_colour;
uniform vec3 u_hill_near;
uniform vec3 u_hill_middle;
uniform vec3 u_hill_far;
uniform float u_hill_height;
uniform highp sampler2D u_hills;
out vec4 out_colour;
void main() {
    vec3 d = normalize(v_ray);
    float up = d.y;
    vec3 c = mix(u_sky_horizon, u_sky_top, pow(clamp(up, 0.0, 1.0), 0.6));
    // The glow and the halo as powers 12 and 200, multiplied out.
    float s1 = max(dot(d, u_to_sun), 0.0);
    float s2 = s1 * s1;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float s16 = s8 * s8;
    float s32 = s16 * s16;
    float s64 = s32 * s32;
    float s128 = s64 * s64;
    c += u_sun_colour * (0.35 * (s8 * s4) + 0.6 * (s128 * s64 * s8));
    c = mix(c, vec3(1.0, 0.98, 0.92), smoothstep(0.9993, 0.9996, s1));
    float bearing = atan(d.z, d.x);
    vec3 ridge = texture(u_hills, vec2(bearing * 0.15915494 + 0.5, 0.5)).rgb * u_hill_height;
    if (up < ridge.b) {
        c = u_hill_far;
    }
    if (up < ridge.g) {
        c = u_hill_middle;
    }
    if (up < ridge.r) {
        c = u_hill_near;
    }
    out_colour = vec4(c, 1.0);
}
)";

// Anti-aliasing on the high setting, after the world is drawn into a texture: where the light
// changes sharply across a pixel's neighbours (an edge), the pixel is blended along the edge (the
// "fast approximate" method: five samples to find an edge, two more along it, two beyond). It runs
// in two passes because a software rasteriser cannot skip the blend under a branch: the first
// copies the flat pixels and leaves the edges out, marking what it wrote in the depth buffer, and
// the depth test keeps the second, full pass to the edges. The five samples fall on texel centres,
// so they are read without filtering.
inline constexpr const char* smooth_vertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// What both passes share: the pixel, its four diagonal neighbours and whether they make an edge.
inline constexpr const char* smooth_common = R"(
in vec2 v_uv;
uniform sampler2D u_frame;
uniform vec2 u_texel;
out vec4 out_colour;
float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
float luma_at(ivec2 p, ivec2 last) {
    return luma(texelFetch(u_frame, clamp(p, ivec2(0), last), 0).rgb);
}
vec3 m;
float l_nw, l_ne, l_sw, l_se, l_m, lo, hi;
bool edge() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_frame, 0) - 1;
    m = texelFetch(u_frame, p, 0).rgb;
    l_nw = luma_at(p + ivec2(-1, -1), last);
    l_ne = luma_at(p + ivec2(1, -1), last);
    l_sw = luma_at(p + ivec2(-1, 1), last);
    l_se = luma_at(p + ivec2(1, 1), last);
    l_m = luma(m);
    lo = min(l_m, min(min(l_nw, l_ne), min(l_sw, l_se)));
    hi = max(l_m, max(max(l_nw, l_ne), max(l_sw, l_se)));
    return hi - lo >= max(0.05, hi * 0.125);
}
)";

inline constexpr const char* smooth_flat_fragment = R"(
void main() {
    if (edge()) {
        discard;
    }
    out_colour = vec4(m, 1.0);
}
)";

inline constexpr const char* smooth_fragment = R"(
void main() {
    if (!edge()) {
        out_colour = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((l_nw + l_ne) - (l_sw + l_se)), (l_nw + l_sw) - (l_ne + l_se));
    float reduce = max((l_nw + l_ne + l_sw + l_se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_frame, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_frame, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_frame, v_uv - dir * 0.5).rgb + texture(u_frame, v_uv + dir * 0.5).rgb);
    float l_b = luma(b);
    out_colour = vec4((l_b < lo || l_b > hi) ? a : b, 1.0);
}
)";

}  // namespace platform::sdl::shaders
