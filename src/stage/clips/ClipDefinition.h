#pragma once
// Symbols as the clip library reads them from res/clips, before any node is made. A symbol is a
// clip (numbered frames) or a button (up, over, down and hit states) made of placed items: vector
// shapes, text fields, pictures, instances of other symbols and symbols defined in place.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "stage/display/Shape.h"
#include "stage/display/TextField.h"
#include "stage/picture/Picture.h"

namespace stage {

// Receives one line per problem (bad file, bad value, missing symbol).
using ClipTrace = std::function<void(const std::string&)>;

enum class SymbolKind : uint8_t { Clip, Button };

// Which button states an item shows in.
enum ButtonStateBits : uint8_t {
    kUpBit = 1,
    kOverBit = 2,
    kDownBit = 4,
    kHitBit = 8,
    kVisibleStateBits = kUpBit | kOverBit | kDownBit,
};

struct Placement {
    std::string name;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    int firstFrame = 1;
    int lastFrame = 0;  // 0: to the symbol's last frame
    uint8_t states = kVisibleStateBits;
};

struct ShapeDef {
    std::vector<ShapeItem> items;
};

struct TextDef {
    std::string text;
    bool html = false;
    TextFormat format;
    double width = 100, height = 30;
    AutoSize autoSize = AutoSize::None;
    bool wordWrap = false;
    bool multiline = false;
};

struct PictureDef {
    std::string file;  // relative to the library folder
    std::shared_ptr<Picture> picture;
    bool smoothing = true;
};

struct InstanceDef {
    std::string symbol;
};

struct SymbolDef;
using SymbolDefPtr = std::shared_ptr<const SymbolDef>;

struct ItemDef {
    Placement place;
    std::variant<ShapeDef, TextDef, PictureDef, InstanceDef, SymbolDefPtr> content;
};

struct SymbolDef {
    std::string name;
    SymbolKind kind = SymbolKind::Clip;
    int totalFrames = 1;
    std::vector<ItemDef> items;  // stacking order, lowest first
    std::string file;            // where it was defined, for trace lines
};

}  // namespace stage
