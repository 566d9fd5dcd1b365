/*
 * Builds a tree of display nodes from a symbol definition by recursion. build() picks the clip or
 * button path, both hand their items to buildItem(), and an item that is itself a symbol leads
 * back into build(). building_ holds the chain of symbols under construction, which is what stops
 * endless recursion. A null node means "left out": the parent skips it and the rest is still
 * built.
 */
#include "stage/clips/ClipBuilder.h"

#include <algorithm>

#include "stage/display/Bitmap.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"

namespace stage {

namespace {

// Applies what belongs to the node itself. The frames and states of the placement are used by
// buildClip() and buildState() instead.
void applyPlacement(Node& node, const Placement& p) {
    node.setName(p.name);
    node.setPosition(p.x, p.y);
    node.setScaleX(p.scaleX);
    node.setScaleY(p.scaleY);
    node.setRotation(p.rotation);
    node.setAlpha(p.alpha);
    node.setVisible(p.visible);
}

NodePtr makeShape(const ShapeDef& def) {
    auto shape = std::make_shared<Shape>();
    for (const auto& item : def.items) shape->addItem(item);
    return shape;
}

NodePtr makeText(const TextDef& def) {
    auto field = std::make_shared<TextField>();
    field->setDefaultFormat(def.format);
    field->setMultiline(def.multiline);
    field->setWordWrap(def.wordWrap);
    field->setWidth(def.width);
    field->setHeight(def.height);
    field->setAutoSize(def.autoSize);
    if (def.html) field->setHtmlText(def.text);
    else field->setText(def.text);
    return field;
}

NodePtr makeBitmap(const PictureDef& def) {
    auto bitmap = std::make_shared<Bitmap>(def.picture);
    bitmap->setSmoothing(def.smoothing);
    return bitmap;
}

}  // namespace

NodePtr ClipBuilder::build(const SymbolDef& symbol) {
    // Definitions are compared by address, and only against the chain being built. A symbol that
    // places another one twice side by side is fine, since the first copy is popped before the
    // second starts; A inside B inside A is refused.
    if (std::find(building_.begin(), building_.end(), &symbol) != building_.end()) {
        if (trace_) trace_("clips: symbol " + symbol.name + " contains itself; the inner copy is left out");
        return nullptr;
    }
    building_.push_back(&symbol);
    NodePtr node = symbol.kind == SymbolKind::Button ? buildButton(symbol) : buildClip(symbol);
    building_.pop_back();
    return node;
}

NodePtr ClipBuilder::buildClip(const SymbolDef& symbol) {
    auto clip = std::make_shared<Clip>();
    std::vector<TimelineEntry> timeline;
    for (const auto& item : symbol.items) {
        if (auto node = buildItem(item)) {
            // With 10 frames in the symbol, first 3 and last 0 give the range 3 to 10.
            const int last = item.place.lastFrame == 0 ? symbol.totalFrames : item.place.lastFrame;
            timeline.push_back({std::move(node), item.place.firstFrame, last});
        }
    }
    clip->setTimeline(std::move(timeline), symbol.totalFrames);
    return clip;
}

NodePtr ClipBuilder::buildButton(const SymbolDef& symbol) {
    auto button = std::make_shared<Button>();
    // Each state gets nodes of its own: an item with states 7 (up, over and down) is built three
    // times, once per container.
    button->setUpState(buildState(symbol, kUpBit));
    button->setOverState(buildState(symbol, kOverBit));
    button->setDownState(buildState(symbol, kDownBit));
    const bool hasHit = std::any_of(symbol.items.begin(), symbol.items.end(),
                                    [](const ItemDef& i) { return (i.place.states & kHitBit) != 0; });
    // Without an item marked for hit, the button keeps whatever hit state it was created with,
    // rather than getting an empty container.
    if (hasHit) button->setHitState(buildState(symbol, kHitBit));
    return button;
}

NodePtr ClipBuilder::buildState(const SymbolDef& symbol, uint8_t stateBit) {
    auto state = std::make_shared<Container>();
    for (const auto& item : symbol.items) {
        if ((item.place.states & stateBit) == 0) continue;
        if (auto node = buildItem(item)) state->addChild(std::move(node));
    }
    return state;
}

NodePtr ClipBuilder::buildItem(const ItemDef& item) {
    NodePtr node = buildContent(item);
    if (node) applyPlacement(*node, item.place);
    return node;
}

NodePtr ClipBuilder::buildContent(const ItemDef& item) {
    if (const auto* shape = std::get_if<ShapeDef>(&item.content)) return makeShape(*shape);
    if (const auto* text = std::get_if<TextDef>(&item.content)) return makeText(*text);
    if (const auto* picture = std::get_if<PictureDef>(&item.content)) return makeBitmap(*picture);
    if (const auto* inner = std::get_if<SymbolDefPtr>(&item.content)) return build(**inner);
    // The instance is the one alternative left here. A new content type needs its own branch
    // above, or std::get throws.
    const auto& used = std::get<InstanceDef>(item.content).symbol;
    return buildInstance(lookup_(used), used);
}

NodePtr ClipBuilder::buildInstance(const SymbolDef* symbol, const std::string& usedName) {
    if (!symbol) {
        if (trace_) trace_("clips: no symbol " + usedName + " to place; left out");
        return nullptr;
    }
    return build(*symbol);
}

}  // namespace stage
