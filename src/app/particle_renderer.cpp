/*
 * Gathers the visible particles of the scene's enabled systems into one flat float array and draws
 * them all as instances of a single quad. The constructor fixes the vertex layout once in a vertex
 * array. Each Draw then refills the instance array in that same layout, uploads it and issues one
 * call, so the shader inputs, the attribute offsets and the order of the floats must change
 * together.
 */
#include "app/particle_renderer.h"

#include <iterator>

#include "app/gl_buffer.h"
#include "app/shaders.h"
#include "platform/particle_system.h"
#include "platform/scene.h"

namespace chiselry {
namespace {
constexpr int kFloatsPerInstance = 8;
}

ParticleRenderer::ParticleRenderer()
    : program_("particles", shaders::kParticleVertex, shaders::kParticleFragment),
      viewProjection_(program_.Uniform("u_viewProjection")),
      cameraRight_(program_.Uniform("u_cameraRight")),
      cameraUp_(program_.Uniform("u_cameraUp")) {
    // Two counter-clockwise triangles covering -1 to 1 on both axes: six vertices without an index
    // buffer, which is the 6 in Draw's call.
    static const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &cornerBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call records whichever array buffer is bound at that moment, so the corners must
    // be set up before the instance buffer takes over the binding.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    constexpr GLsizei stride = kFloatsPerInstance * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 steps the attribute once an instance; the corners keep the default 0 and step
    // with each vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    // The colour starts after four floats, at byte 16 of the 32-byte instance.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &cornerBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
}

int ParticleRenderer::Draw(const Scene& scene, const Mat4& viewProjection, Vec3 cameraRight, Vec3 cameraUp) {
    systems_.clear();
    for (const auto& root : scene.roots()) root->GetAllInChildren<ParticleSystem>(systems_);
    instances_.clear();
    for (const ParticleSystem* system : systems_) {
        if (!system->isActiveAndEnabled()) continue;
        for (const Particle& p : system->particles()) {
            // A particle with no size or no opacity would add nothing to the picture, so it is
            // neither uploaded nor counted.
            if (p.size <= 0 || p.color.a <= 0) continue;
            const float instance[kFloatsPerInstance] = {p.position.x, p.position.y, p.position.z, p.size,
                                                        p.color.r,    p.color.g,    p.color.b,    p.color.a};
            instances_.insert(instances_.end(), std::begin(instance), std::end(instance));
        }
    }
    const auto count = static_cast<GLsizei>(instances_.size() / kFloatsPerInstance);
    if (count == 0) return 0;

    program_.Use();
    SetUniform(viewProjection_, viewProjection);
    SetUniform(cameraRight_, cameraRight);
    SetUniform(cameraUp_, cameraUp);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array's state, so it has to be bound
    // again before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    WriteBuffer(GL_ARRAY_BUFFER, instances_.data(), instances_.size() * sizeof(float), instanceCapacity_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glBindVertexArray(0);
    return count;
}

}  // namespace chiselry
