#pragma once
// What the renderer keeps per node, in the node's render slot: textures of its content and glow,
// the stage bounds it was last drawn at, and for containers the state the damage pass compares
// and the cached picture of cacheAsBitmap.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "stage/display/Node.h"
#include "stage/picture/Picture.h"
#include "stage/render/PictureTexture.h"
#include "stage/render/Target.h"

namespace stage {

// Which picture a cached result was made from.
struct PictureKey {
    const Picture* picture = nullptr;
    uint64_t revision = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureKey&) const = default;
};

PictureKey keyOf(const Picture& p);

// A texture holding a copy of a picture.
struct UploadedPicture {
    GlTexture texture;
    int width = 0;
    int height = 0;
    void upload(const Picture& p);
};

// The properties of a container that move or recolour its whole subtree.
struct ContainerState {
    std::array<double, 6> local{};  // the local matrix

    double alpha = 1;
    bool visible = true;
    ColorTransform color;
    BlendMode blend = BlendMode::Normal;
    std::vector<GlowFilter> filters;
    const Node* mask = nullptr;
    bool cacheAsBitmap = false;
    bool operator==(const ContainerState&) const = default;
};

ContainerState stateOf(const Node& node);

// What a node drew of its own as the damage pass last saw it, to tell when only the rectangle its
// mask lets through changed.
struct OwnDrawing {
    bool comparable = false;  // false where the content is not told by its picture (sprite batches)
    PictureKey content;
    Rect contentRect;
    bool smoothing = false;
    std::optional<Rect> maskArea;  // on the stage, for a mask that is one solid upright rectangle
    bool looksLike(const OwnDrawing& o) const;
};

struct ChildRecord {
    const Node* node = nullptr;  // identity only; may be gone
    Rect bounds;                 // stage bounds it was drawn at
};

// Made by one renderer; when that renderer (and its context) is gone, its GL names are forgotten
// instead of deleted.
struct NodeSlot : RenderSlot {
    explicit NodeSlot(std::weak_ptr<const void> owner) : owner(std::move(owner)) {}
    ~NodeSlot() override;
    NodeSlot(const NodeSlot&) = delete;
    NodeSlot& operator=(const NodeSlot&) = delete;

    std::weak_ptr<const void> owner;
    Rect drawnBounds;  // stage space, as of the last frame

    bool cacheStale = true;  // something below the node changed

    PictureKey contentKey;
    std::shared_ptr<PictureTexture> content;  // shared by the nodes showing the same picture

    PictureKey glowKey;
    std::vector<GlowFilter> glowFilters;
    IntPoint glowOffset{};  // how far the glow picture reaches left of and above the content
    UploadedPicture glow;

    ContainerState state;
    OwnDrawing drawing;
    std::vector<ChildRecord> children;

    std::unique_ptr<Target> cache;  // cacheAsBitmap: the subtree in local space
    IntRect cacheRect;              // local area the cache covers
    std::vector<const Node*> cacheChildren;
    std::vector<GlowFilter> cacheFilters;
    IntPoint cacheGlowOffset{};
    UploadedPicture cacheGlow;
};

// The node's slot of this owner, made (or remade, when another renderer made it) on first use.
NodeSlot& slotOf(Node& node, const std::shared_ptr<const void>& owner);

// The picture with every filter applied in turn; `offset` receives how far it grew left and up.
Picture applyFilters(const Picture& source, const std::vector<GlowFilter>& filters, IntPoint& offset);
// How far the filters reach beyond the content on each side.
IntPoint filterMargin(const std::vector<GlowFilter>& filters);

}  // namespace stage
