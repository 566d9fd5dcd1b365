/*
 * Creates GL objects already wrapped in their handle types, and supplies the matching delete calls
 * as functions that take a plain id. Both sides need a current GL context, so handles must be
 * released before it is destroyed.
 */
#include "stage/render/GlObjects.h"

namespace stage {

namespace gl_delete {
void texture(GLuint id) { glDeleteTextures(1, &id); }
void framebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void buffer(GLuint id) { glDeleteBuffers(1, &id); }
void vertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void sampler(GLuint id) { glDeleteSamplers(1, &id); }
void program(GLuint id) { glDeleteProgram(id); }
// A shader still attached to a program is only marked here; GL frees it once detached.
void shader(GLuint id) { glDeleteShader(id); }
}  // namespace gl_delete

GlTexture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

GlFramebuffer makeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return GlFramebuffer(id);
}

GlBuffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}

GlVertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}

// While bound to a texture unit, a sampler's filter and wrapping override the texture's own.
GlSampler makeSampler(GLint filter) {
    GLuint id = 0;
    glGenSamplers(1, &id);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return GlSampler(id);
}

}  // namespace stage
