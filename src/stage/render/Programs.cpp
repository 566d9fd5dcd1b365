/*
 * Builds GLSL programs on demand and keeps them in fixed slots. A getter picks the slot and hands
 * build() a callable that generates the fragment source; build() runs it only on the first
 * request, then compiles, links and looks up uniforms through linkSource(). Later requests return
 * the stored program, or null if that first attempt failed. A first request also changes the
 * current GL program, so callers should bind the returned program before setting uniforms.
 */
#include "stage/render/Programs.h"

#include <cstdio>
#include <vector>

namespace stage {

namespace {

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_unit;
uniform mat3 u_toNdc;
uniform vec2 u_uvScale;
out vec2 v_uv;
void main() {
    vec3 p = u_toNdc * vec3(a_unit, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_uv = a_unit * u_uvScale;
}
)";

// SPRITE: the quad's alpha comes with each vertex.
constexpr const char* kFragment = R"(
precision highp float;
in vec2 v_uv;
#if SPRITE
in float v_alpha;
#endif
uniform sampler2D u_tex;
uniform sampler2D u_mask;
uniform sampler2D u_dst;
uniform vec4 u_mul;
uniform vec4 u_off;
uniform vec2 u_maskScale;
uniform vec2 u_dstScale;
uniform mat3 u_maskFromSurface;
uniform vec2 u_maskAlpha;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv);
#if FULL_COLOR
    vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    vec4 t = clamp(vec4(straight, c.a) * u_mul + u_off, 0.0, 1.0);
    c = vec4(t.rgb * t.a, t.a);
#else
    c *= u_mul.a;
#endif
#if MASK == 1
    c *= texture(u_mask, gl_FragCoord.xy * u_maskScale).a;
#elif MASK == 2
    vec2 muv = (u_maskFromSurface * vec3(gl_FragCoord.xy, 1.0)).xy;
    float inside = all(greaterThanEqual(muv, vec2(0.0))) && all(lessThan(muv, vec2(1.0))) ? 1.0 : 0.0;
    float ma = clamp(texture(u_mask, muv).a * u_maskAlpha.x + u_maskAlpha.y, 0.0, 1.0);
    c *= inside * floor(ma * 255.0 + 0.5) * (1.0 / 255.0);
#endif
#if OUTPUT == 1 || OUTPUT == 2
    vec4 d = texture(u_dst, gl_FragCoord.xy * u_dstScale);
    float a = c.a + d.a - c.a * d.a;
#endif
#if OUTPUT == 1
    o_color = vec4(c.rgb * d.rgb + c.rgb * (1.0 - d.a) + d.rgb * (1.0 - c.a), a);
#elif OUTPUT == 2
    o_color = vec4(c.rgb + d.rgb - 2.0 * min(c.rgb * d.a, d.rgb * c.a), a);
#elif OUTPUT == 3
    o_color = vec4(c.rgb + vec3(1.0 - c.a), c.a);
#else
    o_color = c;
#endif
#if SPRITE
    o_color *= v_alpha;
#endif
}
)";

// Sprites: each vertex carries its surface position, texture position and the sprite's alpha.
constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in float a_alpha;
uniform mat3 u_toNdc;
out vec2 v_uv;
out float v_alpha;
void main() {
    vec3 p = u_toNdc * vec3(a_pos, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_uv = a_uv;
    v_alpha = a_alpha;
}
)";

// Returns an empty shader and fills `error` on failure; the caller tests the shader, not the
// string.
GlShader compile(GLenum kind, const std::string& source, std::string& error) {
    GlShader shader(glCreateShader(kind));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // The buffer starts zeroed, so it reads as a terminated string even if the driver writes no
    // log; longer logs are cut to fit.
    std::vector<char> log(4096);
    glGetShaderInfoLog(shader.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader compile failed: ") + log.data();
    return {};
}

// The enum values are pasted in as numbers that the #if lines in kFragment compare against, such
// as MASK 2 for MaskMode::Picture, so reordering either enum would silently select the wrong
// branch. The #version line has to come first in the source, which is why the defines follow it.
std::string fragmentSource(ProgramKey key, bool sprite = false) {
    return "#version 300 es\n#define FULL_COLOR " + std::to_string(key.color == ColorMode::Full ? 1 : 0) +
           "\n#define MASK " + std::to_string(static_cast<int>(key.mask)) + "\n#define OUTPUT " +
           std::to_string(static_cast<int>(key.output)) + "\n#define SPRITE " + (sprite ? "1" : "0") + "\n" +
           kFragment;
}

// Layer i composites over layers 0..i-1: the same sum as drawing them one by one.
std::string layerSource(int count) {
    std::string n = std::to_string(count);
    std::string s = "#version 300 es\nprecision highp float;\nin vec2 v_uv;\nuniform sampler2D u_layer[" + n +
                    "];\nuniform float u_alpha[" + n + "];\nout vec4 o_color;\nvoid main() {\n" +
                    "    vec4 d = texture(u_layer[0], v_uv) * u_alpha[0];\n    vec4 c;\n";
    // The loop is unrolled into text because GLSL ES 3.00 allows only constant indices into
    // sampler arrays. For a count of 3 it emits steps for layers 1 and 2, each covering the sum so
    // far by its own alpha, which already includes the layer's factor.
    for (int i = 1; i < count; ++i) {
        std::string k = std::to_string(i);
        s += "    c = texture(u_layer[" + k + "], v_uv) * u_alpha[" + k + "];\n    d = c + d * (1.0 - c.a);\n";
    }
    return s + "    o_color = d;\n}\n";
}

std::optional<Program> linkSource(const std::string& fragment, int layerCount, std::string& error,
                                  const char* vertex) {
    GlShader vs = compile(GL_VERTEX_SHADER, vertex, error);
    GlShader fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    // Both stages are compiled before this test, so if both fail the fragment shader's message is
    // the one reported.
    if (!vs || !fs) return std::nullopt;
    Program p;
    p.id = GlProgram(glCreateProgram());
    glAttachShader(p.id.get(), vs.get());
    glAttachShader(p.id.get(), fs.get());
    glLinkProgram(p.id.get());
    GLint ok = 0;
    glGetProgramiv(p.id.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader link failed";
        return std::nullopt;
    }
    GLuint id = p.id.get();
    // A uniform that this variant doesn't use gets location -1, and GL ignores writes to it, so
    // one Program layout serves all variants.
    p.toNdc = glGetUniformLocation(id, "u_toNdc");
    p.uvScale = glGetUniformLocation(id, "u_uvScale");
    p.mul = glGetUniformLocation(id, "u_mul");
    p.off = glGetUniformLocation(id, "u_off");
    p.maskScale = glGetUniformLocation(id, "u_maskScale");
    p.dstScale = glGetUniformLocation(id, "u_dstScale");
    p.maskFromSurface = glGetUniformLocation(id, "u_maskFromSurface");
    p.maskAlpha = glGetUniformLocation(id, "u_maskAlpha");
    p.alphas = glGetUniformLocation(id, "u_alpha");
    // glUniform calls act on the current program, so it must be in use before the sampler units
    // are set. Units belong to the program's state and need setting only once: 0 for the texture,
    // 1 for the mask, 2 for the destination copy. Layer programs use units 0 to count - 1 instead.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "u_tex"), 0);
    glUniform1i(glGetUniformLocation(id, "u_mask"), 1);
    glUniform1i(glGetUniformLocation(id, "u_dst"), 2);
    std::array<GLint, Programs::kMaxLayers> units{};
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<GLint>(i);
    if (layerCount > 0) glUniform1iv(glGetUniformLocation(id, "u_layer"), layerCount, units.data());
    return p;
}

}  // namespace

size_t Programs::index(ProgramKey key) {
    // Mixed-radix number with 3 masks and 4 outputs: Full, Target, Difference gives (1 * 3 + 1) *
    // 4 + 2 = 18, and the largest key gives 23, the last slot of kCount. A new enum value needs
    // both these factors and kCount changed.
    return (static_cast<size_t>(key.color) * 3 + static_cast<size_t>(key.mask)) * 4 + static_cast<size_t>(key.output);
}

template <class Source>
const Program* Programs::build(Slot& slot, const Source& fragment, int layerCount, const char* vertex) {
    if (slot.tried) return slot.program ? &*slot.program : nullptr;
    // Set before building, so a failure is also remembered and isn't compiled or printed again on
    // every draw.
    slot.tried = true;
    std::string error;
    slot.program = linkSource(fragment(), layerCount, error, vertex);
    if (!slot.program) {
        std::fprintf(stderr, "renderer: %s\n", error.c_str());
        return nullptr;
    }
    ++compiled_;
    // Points into the slot itself, so it stays valid only as long as this Programs object stays in
    // place.
    return &*slot.program;
}

const Program* Programs::get(ProgramKey key) {
    return build(table_[index(key)], [key] { return fragmentSource(key); }, 0, kVertex);
}

const Program* Programs::layers(int count) {
    // Count must be from 2 to kMaxLayers, which maps to slots 0 to 6; it isn't checked here.
    return build(layers_[static_cast<size_t>(count - 2)], [count] { return layerSource(count); }, count, kVertex);
}

const Program* Programs::sprites(ColorMode color) {
    // Only the colour mode varies; mask and output keep the ProgramKey defaults, None and Plain.
    return build(sprites_[static_cast<size_t>(color)], [color] { return fragmentSource({color}, true); }, 0,
                 kSpriteVertex);
}

}  // namespace stage
