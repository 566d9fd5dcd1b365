#pragma once
// The display tree. Nodes are shared (std::shared_ptr); a parent owns its children, a child knows
// its parent by a plain back pointer. All state of a node lives here; the renderer keeps its own
// per-node data (textures, last drawn bounds) in the opaque render slot.
//
// Change tracking: every setter that changes what is drawn marks the node changed and flags its
// ancestors, so the renderer finds damaged areas without walking an unchanged tree and skips a frame
// in which nothing changed.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/display/Types.h"
#include "stage/picture/Geometry.h"

namespace stage {

class Container;
class Picture;

// Data the renderer attaches to a node (GPU textures, cached bounds). Destroyed with the node.
struct RenderSlot {
    virtual ~RenderSlot() = default;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Container* parent() const { return parent_; }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, clockwise
    double alpha() const { return alpha_; }        // stored as set; drawn clamped to 0..1
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);  // negative mirrors
    void setScaleY(double v);
    void setRotation(double degrees);
    void setAlpha(double v);
    void setVisible(bool v);

    // Width and height of the bounds in the parent's space; setting them scales from the natural
    // (unscaled) bounds. Text fields override them to size their box instead.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m);
    const std::vector<GlowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilter> f);

    // A node used as the mask of this one: this node shows where the mask's drawn alpha is. The mask
    // node is drawn only as a mask (it may sit anywhere in the tree or nowhere; its own transform is
    // taken relative to its parent if it has one, else relative to this node's parent).
    const std::shared_ptr<Node>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Node> mask);
    bool isMask() const { return !maskUsers_.empty(); }

    // Drawn through a cached offscreen picture while the subtree does not change.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);

    // Pointer input. Only visible, mouse-enabled objects are hit.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    // One handler per kind; setting it again replaces it, an empty function removes it.
    void setHandler(PointerKind kind, PointerHandler handler);
    const PointerHandler& handler(PointerKind kind) const { return handlers_[static_cast<int>(kind)]; }
    bool hasPointerHandlers() const;
    // Has pointer handlers, is a button or an input field. Content is hit only below such a node;
    // elsewhere the pointer passes through it.
    bool isInteractive() const;

    // Geometry.
    Matrix localMatrix() const;                        // this node's space to its parent's
    // To an ancestor's space; nullptr: the space the root sits in (the stage).
    Matrix matrixTo(const Node* ancestor) const;
    virtual Rect contentBounds() const { return {}; }  // own content, local space, children excluded
    virtual Rect localBounds() const;                  // content and visible children, local space
    Rect bounds(const Node* space) const;              // in an ancestor's space (nullptr: the stage)
    Point globalToLocal(Point stagePoint) const;
    Point localToGlobal(Point localPoint) const;
    // Hit test of this node alone at a point in its local space (its children are tested apart).
    virtual bool hitTestContent(Point local) const;
    // The topmost hit object at a point in the parent's space, or null; respects masks and visibility.
    virtual Node* hitTest(Point parentPoint);
    // Whether the drawn area covers a point in the parent's space, whatever the pointer settings
    // (used for masks and button hit areas).
    virtual bool coversPoint(Point parentPoint) const;

    // Content drawn by this node itself, for the renderer: a picture in local space placed at
    // contentOrigin(). Null for nodes that draw nothing of their own (containers).
    virtual const Picture* contentPicture() const { return nullptr; }
    virtual Point contentOrigin() const { return {}; }
    virtual bool smoothing() const { return false; }
    // Playing clips in this subtree, the node itself included; only containers hold any.
    virtual int playingClips() const { return 0; }

    Node* root();
    const Node* root() const;

    // Change tracking, read and reset by the renderer.
    bool changed() const { return changed_; }
    bool subtreeChanged() const { return subtreeChanged_; }
    void clearChanged() { changed_ = false; subtreeChanged_ = false; }
    void markChanged();  // own drawing changed; flags ancestors

    std::unique_ptr<RenderSlot> renderSlot;

protected:
    // The parent-space point in local space; none when the matrix cannot be inverted.
    std::optional<Point> toLocal(Point parentPoint) const;
    // False when a mask is set and does not cover the point (parent space).
    bool maskAllows(Point parentPoint) const;
    // Whether this node or an ancestor is interactive.
    bool underInteractive() const;
    // Whether a pointer may hit this node at all (visible, mouse-enabled, not drawn as a mask).
    bool hittable() const;

private:
    friend class Container;
    void markAncestors();
    void markMaskUsers();

    std::string name_;
    Container* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool cacheAsBitmap_ = false;
    bool changed_ = true;
    bool subtreeChanged_ = true;
    std::vector<Node*> maskUsers_;  // nodes this one masks; they hold it alive
    ColorTransform colorTransform_;
    BlendMode blendMode_ = BlendMode::Normal;
    std::vector<GlowFilter> filters_;
    std::shared_ptr<Node> mask_;
    std::array<PointerHandler, kPointerKindCount> handlers_;
};

using NodePtr = std::shared_ptr<Node>;

}  // namespace stage
