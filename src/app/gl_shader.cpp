/*
 * Compiles a vertex, a fragment and an optional geometry source, links them into one program and
 * keeps only the program's id. A stage that does not compile, or a link that fails, prints the
 * driver's log to stderr and aborts, so a constructor that returns leaves a linked program behind.
 * Construction and destruction both call GL and need the context current.
 */
#include "app/gl_shader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace chiselry {
namespace {

[[noreturn]] void Fail(const char* name, const char* what, const std::string& log) {
    std::fprintf(stderr, "shader %s: %s failed:\n%s\n", name, what, log.c_str());
    std::abort();
}

GLuint Compile(const char* name, GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The length GL reports counts the closing zero and is 0 when there is no log, so one byte
        // is kept at least.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        Fail(name, stage == GL_VERTEX_SHADER ? "vertex stage" : stage == GL_GEOMETRY_SHADER ? "geometry stage" : "fragment stage",
             log);
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                             const char* geometrySource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint gs = geometrySource ? Compile(name, GL_GEOMETRY_SHADER, geometrySource) : 0;
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    if (gs) glAttachShader(id_, gs);
    glLinkProgram(id_);
    // Still attached, the shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (gs) glDeleteShader(gs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        Fail(name, "link", log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

}  // namespace chiselry
