#pragma once
// A linked GLSL program. Our shaders are part of the program, so one that fails to compile is a
// programming error and stops with the driver's log.

#include <epoxy/gl.h>

#include "platform/math.h"

namespace chiselry {

class ShaderProgram {
public:
    ShaderProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                  const char* geometrySource = nullptr);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    // -1 for a uniform the compiler dropped, which GL then ignores.
    [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

inline void SetUniform(GLint at, float v) { glUniform1f(at, v); }
inline void SetUniform(GLint at, int v) { glUniform1i(at, v); }
inline void SetUniform(GLint at, Vec2 v) { glUniform2f(at, v.x, v.y); }
inline void SetUniform(GLint at, Vec3 v) { glUniform3f(at, v.x, v.y, v.z); }
inline void SetUniform(GLint at, Vec4 v) { glUniform4f(at, v.x, v.y, v.z, v.w); }
inline void SetUniform(GLint at, const glm::mat3& m) { glUniformMatrix3fv(at, 1, GL_FALSE, &m[0][0]); }
inline void SetUniform(GLint at, const Mat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

}  // namespace chiselry
