#pragma once
// The lit mesh program in its variants: a material without textures leaves out both samplers, one without
// gloss the highlight, one that is no statue the grain. A software rasteriser runs the fragment stage for every pixel on the CPU, so what a
// material does not use is better left out than computed to no effect; the pixels are the same.

#include <array>
#include <cstdint>
#include <memory>

#include "app/gl_shader.h"
#include "app/lighting.h"

namespace chiselry {

struct Material;

class MeshPrograms {
public:
    MeshPrograms();
    ~MeshPrograms();
    MeshPrograms(const MeshPrograms&) = delete;
    MeshPrograms& operator=(const MeshPrograms&) = delete;

    // Once for each view drawn, before its first mesh.
    void BeginView(const Mat4& viewProjection, Vec3 eye, const Lighting& light);
    // The model transform of the draws that follow.
    void SetModel(const Mat4& localToWorld);
    // Makes the variant `material` needs current, its uniforms and the model transform set. True when it
    // samples textures: the albedo on unit 0, the paint on unit 1.
    bool Use(const Material& material);

private:
    struct Variant;
    struct View {
        Mat4 viewProjection{1.0f};
        Vec3 eye{0, 0, 0};
        Lighting light;
    };
    void Begin(Variant& variant);

    static constexpr int kTextured = 1, kGlossy = 2, kGrain = 4;
    std::array<std::unique_ptr<Variant>, 8> variants_;  // by kTextured | kGlossy | kGrain; null until needed
    View view_;
    Variant* current_ = nullptr;
    Mat4 model_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    uint64_t modelSerial_ = 1;
};

}  // namespace chiselry
