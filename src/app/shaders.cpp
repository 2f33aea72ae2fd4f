/*
 * Supplies the GLSL text for the renderer's stages as plain string constants; nothing is compiled
 * here. Stages that link together agree through matching out and in names, and the drawing code
 * has to match the uniform names and the attribute locations, so a rename on one side breaks the
 * other. The mesh fragment stage tests TEXTURED, GRAIN and GLOSSY but defines none of them, so a
 * variant's defines have to be put in after the #version line, which GLSL requires to come first.
 * Colours pass between the stages and the caller display-encoded, and only the mesh lighting works
 * in linear light.
 */
#include "app/shaders.h"

namespace chiselry::shaders {

// The world position is worked out once and serves both the projection and the lighting. The
// untransformed position goes along too, because the grain and the chisel facets are sampled in
// model space: facetTilt gets it times 7, so a facet cell spans 1/7 of a model unit whatever scale
// u_model holds. The normal is left at whatever length it has, since interpolation across a
// triangle changes that length anyway and the fragment stage normalises it.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv0;
layout(location = 3) in vec2 a_uv1;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
out vec3 v_worldPosition;
out vec3 v_localPosition;
out vec3 v_normal;
out vec2 v_uv0;
out vec2 v_uv1;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_localPosition = a_position;
    v_normal = u_normalMatrix * a_normal;
    v_uv0 = a_uv0;
    v_uv1 = a_uv1;
    gl_Position = u_viewProjection * world;
}
)";

// Lighting runs in linear light; colours come in and go out display-encoded (squared and square-rooted: close
// to the display curve and far cheaper on a software rasteriser). The shoulder keeps a surface facing the
// lamp from burning out to flat white. TEXTURED samples the albedo and paint textures, GLOSSY adds the
// highlight; without them the material's colour is the albedo and there is no highlight.
const char* const kMeshFragment = R"(#version 330 core
in vec3 v_worldPosition;
in vec3 v_localPosition;
in vec3 v_normal;
in vec2 v_uv0;
in vec2 v_uv1;
uniform mat3 u_normalMatrix;
uniform int u_grain;  // with GRAIN: 1 wood, 2 stone
uniform vec4 u_color;
uniform sampler2D u_albedo;
uniform sampler2D u_paint;
uniform float u_shininess;
uniform float u_specular;
uniform vec3 u_eye;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform float u_wrap;
out vec4 o_color;

vec3 toDisplay(vec3 c) {
    const float knee = 0.75;
    vec3 over = max(c - knee, vec3(0.0));
    c = min(c, vec3(knee)) + over / (vec3(1.0) + over / (1.0 - knee));
    return sqrt(c);
}

// A hash of a point, in [0, 1): a step on each coordinate alone, then one that mixes them. Both are
// written out where they run many times, so the first step's values are shared between neighbours.
vec3 hashStep(vec3 p) { return fract(p * 0.3183099 + 0.1) * 17.0; }

float hash(vec3 p) {
    p = hashStep(p);
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
    vec3 i = floor(x), f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    // The hashes of the cell's corners, two along x at a time.
    vec3 near = hashStep(i), far = hashStep(i + 1.0);
    vec2 across = vec2(near.x, far.x);
    vec2 c00 = fract(across * near.y * near.z * (across + near.y + near.z));
    vec2 c10 = fract(across * far.y * near.z * (across + far.y + near.z));
    vec2 c01 = fract(across * near.y * far.z * (across + near.y + far.z));
    vec2 c11 = fract(across * far.y * far.z * (across + far.y + far.z));
    return mix(mix(mix(c00.x, c00.y, f.x), mix(c10.x, c10.y, f.x), f.y), mix(mix(c01.x, c01.y, f.x), mix(c11.x, c11.y, f.x), f.y),
               f.z);
}

// The cuts of the chisel: the surface falls into cells (around scattered points), each of which turns the
// normal its own way, so the light breaks into facets.
vec3 facetTilt(vec3 p) {
    vec3 cell = floor(p);
    // Each neighbour's jitter is three hashes (of the cell moved by 0, 11.7 and 23.1). Their first step takes
    // three values an axis over the 27 neighbours: one column for each, a row for each hash.
    mat3 stepX, stepY, stepZ;
    for (int i = 0; i < 3; ++i) {
        vec3 c = cell + float(i - 1);
        vec3 first = hashStep(c), second = hashStep(c + 11.7), third = hashStep(c + 23.1);
        stepX[i] = vec3(first.x, second.x, third.x);
        stepY[i] = vec3(first.y, second.y, third.y);
        stepZ[i] = vec3(first.z, second.z, third.z);
    }
    float nearest = 9.0;
    vec3 tilt = vec3(0.0);
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                vec3 c = cell + vec3(x, y, z);
                vec3 hx = stepX[x + 1], hy = stepY[y + 1], hz = stepZ[z + 1];
                vec3 jitter = fract(hx * hy * hz * (hx + hy + hz));
                vec3 d = c + jitter - p;
                float dd = dot(d, d);
                if (dd < nearest) {
                    nearest = dd;
                    tilt = jitter - 0.5;
                }
            }
    return tilt;
}

// Wood: rings round the trunk's upright axis, wavering, and fine streaks along the fibre. Stone: a mottle
// and specks. In the model's own frame, so the grain turns with the piece.
vec3 grainTone(vec3 base, vec3 p) {
    if (u_grain == 1) {
        float r = length(p.xz - vec2(0.35, -0.25)) + 0.05 * noise(p * vec3(2.5, 0.6, 2.5)) + 0.008 * noise(p * 14.0);
        float ring = fract(r * 24.0);
        float late = smoothstep(0.7, 0.95, ring) * (1.0 - smoothstep(0.95, 1.0, ring));
        float streak = noise(p * vec3(90.0, 3.0, 90.0));
        // Where a pattern is finer than a few pixels (far off, or at a grazing angle) it fades to its mean
        // rather than breaking into dots.
        late = mix(late, 0.25, smoothstep(0.15, 0.5, fwidth(r * 24.0)));
        streak = mix(streak, 0.5, smoothstep(0.2, 0.6, length(fwidth(p.xz * 90.0))));
        return base * (1.03 - 0.16 * late - 0.08 * streak);
    }
    float mottle = 0.6 * noise(p * 5.0) + 0.4 * noise(p * 21.0);
    float speck = step(0.94, hash(floor(p * 160.0))) * (1.0 - smoothstep(0.3, 0.8, length(fwidth(p * 160.0))));
    return base * (0.86 + 0.24 * mottle - 0.2 * speck);
}

void main() {
#ifdef TEXTURED
    vec4 base = texture(u_albedo, v_uv0) * u_color;
    vec4 paint = texture(u_paint, v_uv1);
    vec3 albedo = mix(base.rgb, paint.rgb, paint.a);
#else
    vec4 base = u_color;
    vec3 albedo = base.rgb;
#endif
    vec3 n = normalize(v_normal);
#ifdef GRAIN
    albedo = grainTone(albedo, v_localPosition);
    vec3 tilt = normalize(u_normalMatrix * facetTilt(v_localPosition * 7.0) + vec3(1e-4));  // never a zero vector
    n = normalize(n + 0.22 * (tilt - dot(tilt, n) * n));
#endif
    albedo *= albedo;

    vec3 v = normalize(u_eye - v_worldPosition);
    float ndl = dot(n, u_toLight);
    // Wrapped Lambert: the light reaches a little past the terminator, so forms turn softly.
    float diffuse = max(ndl + u_wrap, 0.0) / (1.0 + u_wrap);
    vec3 ambient = mix(u_ground, u_sky, 0.5 + 0.5 * n.y);

#ifdef GLOSSY
    vec3 h = normalize(u_toLight + v);
    float specular = pow(max(dot(n, h), 0.0), u_shininess) * u_specular * clamp(ndl * 5.0, 0.0, 1.0);
#else
    float specular = 0.0;
#endif
    float rim = 1.0 - max(dot(n, v), 0.0);
    rim *= rim;
    rim *= rim * 0.3;

    vec3 lit = albedo * (ambient * (1.0 + rim) + u_lightColor * diffuse) + u_lightColor * specular;
    o_color = vec4(toDisplay(lit), base.a);
}
)";

// Reads the position alone, at the same location 0 as the mesh stage, so a mesh's vertex layout
// serves here with its other attributes ignored. The product is grouped as in kMeshVertex, model
// first and then view-projection; another grouping could round differently and shift the shape
// slightly against the drawn mesh. The result stays in clip space, undivided, because the
// outline's geometry stage needs w to tell when a corner lies behind the eye.
const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0)); }
)";

// Takes no input from the stage before it, so it links with a vertex stage that writes nothing but
// gl_Position. The colour goes out exactly as given, without the toDisplay step of the mesh stage,
// so it has to be display-encoded already.
const char* const kFlatFragment = R"(#version 330 core
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

// Each edge of each triangle becomes a screen-space quad reaching the width past the edge on every side;
// the fragment stage rounds its ends off. Together they cover every pixel within the width of the mesh.
const char* const kOutlineGeometry = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 12) out;
uniform vec2 u_viewport;
uniform float u_width;
flat out vec2 g_from;
flat out vec2 g_to;

vec2 toPixels(vec4 clip) { return (clip.xy / clip.w * 0.5 + 0.5) * u_viewport; }

void corner(vec2 pixels, float depth, vec2 from, vec2 to) {
    g_from = from;
    g_to = to;
    gl_Position = vec4(pixels / u_viewport * 2.0 - 1.0, depth, 1.0);
    EmitVertex();
}

void edge(vec4 p, vec4 q) {
    vec2 a = toPixels(p), b = toPixels(q);
    vec2 d = b - a;
    float len = length(d);
    vec2 along = (len > 1e-4 ? d / len : vec2(1.0, 0.0)) * u_width;
    vec2 across = vec2(-along.y, along.x);
    float za = p.z / p.w, zb = q.z / q.w;
    corner(a - along - across, za, a, b);
    corner(a - along + across, za, a, b);
    corner(b + along - across, zb, a, b);
    corner(b + along + across, zb, a, b);
    EndPrimitive();
}

void main() {
    // A triangle reaching behind the eye has no place on screen to ring.
    if (gl_in[0].gl_Position.w <= 1e-4 || gl_in[1].gl_Position.w <= 1e-4 || gl_in[2].gl_Position.w <= 1e-4) return;
    edge(gl_in[0].gl_Position, gl_in[1].gl_Position);
    edge(gl_in[1].gl_Position, gl_in[2].gl_Position);
    edge(gl_in[2].gl_Position, gl_in[0].gl_Position);
}
)";

const char* const kOutlineFragment = R"(#version 330 core
flat in vec2 g_from;
flat in vec2 g_to;
uniform float u_width;
uniform vec4 u_color;
out vec4 o_color;
void main() {
    vec2 p = gl_FragCoord.xy - g_from;
    vec2 edge = g_to - g_from;
    float t = clamp(dot(p, edge) / max(dot(edge, edge), 1e-6), 0.0, 1.0);
    if (length(p - edge * t) > u_width) discard;
    o_color = u_color;
}
)";

// The corner is scaled by half of a_centreSize.w, so w is the full width of the quad when corners
// run from -1 to 1, the range the fragment stage relies on for its radius. A size of 0.2 puts
// corner (1, 1) 0.1 along the camera's right and 0.1 along its up. Both camera vectors have to be
// of unit length, or the dots change size with them.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_centreSize;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_corner;
out vec4 v_color;
void main() {
    vec3 world = a_centreSize.xyz + (u_cameraRight * a_corner.x + u_cameraUp * a_corner.y) * (0.5 * a_centreSize.w);
    v_corner = a_corner;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    float edge = fwidth(r);
    float alpha = 1.0 - smoothstep(1.0 - edge * 1.5, 1.0, r);
    if (alpha <= 0.0) discard;
    // A faint highlight makes a dot read as a droplet rather than a flat disc.
    float shade = 1.0 + 0.18 * (1.0 - r * r) - 0.1 * v_corner.y;
    o_color = vec4(v_color.rgb * shade, v_color.a * alpha);
}
)";

// Maps pixels to clip space with the origin at the bottom left and y upwards: on an 800 by 600
// screen, (200, 450) becomes (-0.5, 0.5). Callers whose y runs downwards have to flip it first.
// Each vertex gets depth 0, so depth cannot settle which of two overlapping pieces is in front;
// that is up to the order they are drawn in.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Any mode but 0 takes the text path, where the red channel holds a distance with 0.5 on the
// glyph's outline and larger values inside. The ramp is measured in screen pixels, so text stays
// equally sharp at each scale: where d changes by 0.1 a pixel, w is 0.07 and alpha rises from 0 at
// 0.43 to 1 at 0.57. The floor of 1e-4 keeps the two smoothstep edges apart where d is flat, as
// equal edges are undefined in GLSL.
const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_mode;
out vec4 o_color;
void main() {
    if (u_mode == 0) {
        o_color = texture(u_texture, v_uv) * v_color;
    } else {
        float d = texture(u_texture, v_uv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        o_color = vec4(v_color.rgb, v_color.a * smoothstep(0.5 - w, 0.5 + w, d));
    }
}
)";

}  // namespace chiselry::shaders
