#pragma once
// The shader programs, one per combination of features, each compiled the first time a draw asks
// for it (a frame needs a few of them; compiling all at start costs time and driver memory) and then
// kept in the table.
//
// Every program draws a textured quad of premultiplied colour. Features:
//   colour:  AlphaOnly scales by one factor (exact on premultiplied colour); Full unpremultiplies,
//            applies multipliers and offsets, clamps and premultiplies again.
//   mask:    multiplies by the alpha of a mask target sampled at the same target pixel, or of a
//            mask picture placed on the surface (its alpha transform applied and rounded to 8 bits,
//            as a mask target would store it; transparent outside the picture).
//   output:  Plain; Multiply and Difference blend with a copy of the destination themselves;
//            OverWhite composites the source over white first, so a MIN blend leaves the
//            destination where the source is transparent (darken).
// Sprite programs draw many textured quads whose corners come from a vertex buffer, each vertex
// with its own alpha, in one draw (colour AlphaOnly or Full, no mask, Plain output).
// Layer programs composite 2..kMaxLayers pictures on the same quad, each with its own alpha, in one
// pass, so the destination is read and written once for all of them.

#include <array>
#include <optional>
#include <string>

#include "stage/render/GlObjects.h"

namespace stage {

enum class ColorMode : uint8_t { AlphaOnly, Full };
enum class MaskMode : uint8_t { None, Target, Picture };
enum class OutputMode : uint8_t { Plain, Multiply, Difference, OverWhite };

struct ProgramKey {
    ColorMode color = ColorMode::AlphaOnly;
    MaskMode mask = MaskMode::None;
    OutputMode output = OutputMode::Plain;
};

struct Program {
    GlProgram id;
    GLint alphas = -1;  // layer programs: one alpha per layer
    GLint toNdc = -1, uvScale = -1, mul = -1, off = -1, maskScale = -1, dstScale = -1, maskFromSurface = -1, maskAlpha = -1;
};

class Programs {
public:
    static constexpr int kMaxLayers = 8;
    // Need the GL context current. Null when the program does not compile or link; the reason is
    // printed once and the program is not tried again.
    const Program* get(ProgramKey key);
    const Program* layers(int count);
    const Program* sprites(ColorMode color);
    // Programs compiled so far.
    int compiled() const { return compiled_; }

private:
    struct Slot {
        std::optional<Program> program;
        bool tried = false;
    };
    static constexpr size_t kCount = 2 * 3 * 4;
    static size_t index(ProgramKey key);
    // The fragment source is made only when the program is first built, not on every draw.
    template <class Source>
    const Program* build(Slot& slot, const Source& fragment, int layerCount, const char* vertex);
    std::array<Slot, kCount> table_;
    std::array<Slot, kMaxLayers - 1> layers_;
    std::array<Slot, 2> sprites_;
    int compiled_ = 0;
};

}  // namespace stage
