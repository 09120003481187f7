// The OpenGL entry points the 3D device draws with. On the desktop they come
// from Qt's function resolver for the current context (OpenGL 3.3 core); in
// the browser (RW3D_GLES) they are WebGL 2's, the OpenGL ES 3.0 functions of
// the C library. The shaders are written once, after a version line that
// names the dialect: GLSL 3.30 core or GLSL ES 3.00.
#pragma once

#ifdef RW3D_GLES
#include <GLES3/gl3.h>

namespace rw {

// The functions are plain C functions; the few that CompileGlProgram calls
// through an object are forwarded here.
struct GlFunctions {
    void initializeOpenGLFunctions() {}
    GLuint glCreateShader(GLenum t) { return ::glCreateShader(t); }
    void glShaderSource(GLuint s, GLsizei n, const GLchar* const* src, const GLint* len) {
        ::glShaderSource(s, n, src, len);
    }
    void glCompileShader(GLuint s) { ::glCompileShader(s); }
    void glGetShaderiv(GLuint s, GLenum p, GLint* v) { ::glGetShaderiv(s, p, v); }
    void glGetShaderInfoLog(GLuint s, GLsizei n, GLsizei* len, GLchar* log) { ::glGetShaderInfoLog(s, n, len, log); }
    void glDeleteShader(GLuint s) { ::glDeleteShader(s); }
    GLuint glCreateProgram() { return ::glCreateProgram(); }
    void glAttachShader(GLuint p, GLuint s) { ::glAttachShader(p, s); }
    void glLinkProgram(GLuint p) { ::glLinkProgram(p); }
    void glGetProgramiv(GLuint p, GLenum n, GLint* v) { ::glGetProgramiv(p, n, v); }
    void glDeleteProgram(GLuint p) { ::glDeleteProgram(p); }
};

// GLSL ES has no default precision for floats in fragment shaders nor for
// array samplers.
inline constexpr const char* kGlslVersion =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DArray;\n";

}  // namespace rw

#else
#include <QOpenGLExtraFunctions>

namespace rw {

using GlFunctions = QOpenGLExtraFunctions;
inline constexpr const char* kGlslVersion = "#version 330 core\n";

}  // namespace rw
#endif
