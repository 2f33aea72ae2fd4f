#pragma once
// Every live particle as a camera-facing quad, one instanced draw a frame. Particles are small, many and
// short-lived, so they are blended unsorted and write no depth.

#include <vector>

#include "app/gl_shader.h"

namespace chiselry {

class ParticleSystem;
class Scene;

class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Expects depth testing on and blending set up; returns how many particles it drew.
    int Draw(const Scene& scene, const Mat4& viewProjection, Vec3 cameraRight, Vec3 cameraUp);

private:
    ShaderProgram program_;
    GLint viewProjection_, cameraRight_, cameraUp_;
    GLuint vao_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;  // bytes
    std::vector<ParticleSystem*> systems_;
    std::vector<float> instances_;  // centre xyz + size, colour rgba
};

}  // namespace chiselry
