#include "app/mesh_programs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/shaders.h"
#include "platform/mesh.h"

namespace chiselry {
namespace {

// The mesh shader's decoding of display colours (see there).
Vec3 ToLinear(const Color& c, float scale = 1) { return Vec3(c.r * c.r, c.g * c.g, c.b * c.b) * scale; }

// `source` with `defines` put right after its #version line.
std::string WithDefines(const char* source, const std::string& defines) {
    const std::string text = source;
    const size_t line = text.find('\n') + 1;
    return text.substr(0, line) + defines + text.substr(line);
}

}  // namespace

struct MeshPrograms::Variant {
    explicit Variant(int features)
        : fragment(WithDefines(shaders::kMeshFragment, std::string(features & kTextured ? "#define TEXTURED\n" : "") +
                                                           (features & kGlossy ? "#define GLOSSY\n" : "") +
                                                           (features & kGrain ? "#define GRAIN\n" : ""))),
          program("mesh", shaders::kMeshVertex, fragment.c_str()),
          model(program.Uniform("u_model")),
          normalMatrix(program.Uniform("u_normalMatrix")),
          viewProjection(program.Uniform("u_viewProjection")),
          color(program.Uniform("u_color")),
          albedo(program.Uniform("u_albedo")),
          paint(program.Uniform("u_paint")),
          shininess(program.Uniform("u_shininess")),
          specular(program.Uniform("u_specular")),
          eye(program.Uniform("u_eye")),
          toLight(program.Uniform("u_toLight")),
          lightColor(program.Uniform("u_lightColor")),
          sky(program.Uniform("u_sky")),
          ground(program.Uniform("u_ground")),
          wrap(program.Uniform("u_wrap")),
          grain(program.Uniform("u_grain")) {}

    std::string fragment;
    ShaderProgram program;
    GLint model, normalMatrix, viewProjection, color, albedo, paint, shininess, specular, eye, toLight, lightColor, sky,
        ground, wrap, grain;
    uint64_t modelSerial = 0;  // of the model transform it holds
};

// Each variant is built when a material first needs it: a level uses three or four of the eight, and every
// program the driver holds costs megabytes of a software rasteriser's heap.
MeshPrograms::MeshPrograms() = default;

MeshPrograms::~MeshPrograms() = default;

void MeshPrograms::BeginView(const Mat4& viewProjection, Vec3 eye, const Lighting& light) {
    view_ = {viewProjection, eye, light};
    for (const auto& v : variants_)
        if (v) Begin(*v);
    current_ = nullptr;
}

// The view's uniforms on `v`; a variant built in the middle of a view gets them too.
void MeshPrograms::Begin(Variant& v) {
    v.program.Use();
    SetUniform(v.viewProjection, view_.viewProjection);
    SetUniform(v.eye, view_.eye);
    SetUniform(v.toLight, -glm::normalize(view_.light.direction));
    SetUniform(v.lightColor, ToLinear(view_.light.color, view_.light.intensity));
    SetUniform(v.sky, ToLinear(view_.light.sky));
    SetUniform(v.ground, ToLinear(view_.light.ground));
    SetUniform(v.wrap, view_.light.wrap);
    SetUniform(v.albedo, 0);
    SetUniform(v.paint, 1);
    v.modelSerial = 0;
}

void MeshPrograms::SetModel(const Mat4& localToWorld) {
    model_ = localToWorld;
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(localToWorld)));
    ++modelSerial_;
}

bool MeshPrograms::Use(const Material& m) {
    // Smoother surfaces get a tighter, brighter highlight; about as much light leaves it either way.
    const float gloss = std::clamp(m.smoothness, 0.0f, 1.0f);
    const bool textured = m.texture || m.paintTexture;
    const int features = (textured ? kTextured : 0) | (gloss > 0 ? kGlossy : 0) | (m.grain != Grain::None ? kGrain : 0);
    std::unique_ptr<Variant>& slot = variants_[static_cast<size_t>(features)];
    if (!slot) {
        slot = std::make_unique<Variant>(features);
        Begin(*slot);
        current_ = slot.get();
    }
    Variant& v = *slot;
    if (current_ != &v) {
        v.program.Use();
        current_ = &v;
    }
    if (v.modelSerial != modelSerial_) {
        SetUniform(v.model, model_);
        SetUniform(v.normalMatrix, normalMatrix_);
        v.modelSerial = modelSerial_;
    }
    SetUniform(v.color, Vec4(m.color.r, m.color.g, m.color.b, m.color.a));
    SetUniform(v.grain, static_cast<int>(m.grain));
    if (gloss > 0) {
        const float shininess = std::exp2(2 + 8 * gloss);
        SetUniform(v.shininess, shininess);
        SetUniform(v.specular, (shininess + 8) / 200 * gloss);
    }
    return textured;
}

}  // namespace chiselry
