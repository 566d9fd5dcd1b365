#pragma once
// Owning wrappers of GL object names: each deletes its object when destroyed and can only be moved.
// They must be destroyed while the context that made them is current.

#include <GLES3/gl3.h>

#include <utility>

namespace stage {

template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    GlName(GlName&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { reset(); }

    GLuint get() const { return id_; }
    // Forgets the object without deleting it (its context is gone).
    void abandon() { id_ = 0; }
    explicit operator bool() const { return id_ != 0; }

private:
    void reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }
    GLuint id_ = 0;
};

namespace gl_delete {
void texture(GLuint id);
void framebuffer(GLuint id);
void buffer(GLuint id);
void vertexArray(GLuint id);
void sampler(GLuint id);
void program(GLuint id);
void shader(GLuint id);
}  // namespace gl_delete

using GlTexture = GlName<gl_delete::texture>;
using GlFramebuffer = GlName<gl_delete::framebuffer>;
using GlBuffer = GlName<gl_delete::buffer>;
using GlVertexArray = GlName<gl_delete::vertexArray>;
using GlSampler = GlName<gl_delete::sampler>;
using GlProgram = GlName<gl_delete::program>;
using GlShader = GlName<gl_delete::shader>;

GlTexture makeTexture();
GlFramebuffer makeFramebuffer();
GlBuffer makeBuffer();
GlVertexArray makeVertexArray();
GlSampler makeSampler(GLint filter);

}  // namespace stage
