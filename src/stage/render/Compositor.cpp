#include "stage/render/Compositor.h"

#include <algorithm>
#include <cmath>

#include "stage/display/Bitmap.h"
#include "stage/display/Shape.h"
#include "stage/display/TextField.h"
#include "stage/render/Content.h"
#include "stage/render/MaskPlan.h"
#include "stage/render/PixelTransfer.h"

namespace stage {

namespace {

ColorTransform alphaOnly(double alpha) {
    ColorTransform c;
    c.alphaMultiplier = std::clamp(alpha, 0.0, 1.0);
    return c;
}

// A fully opaque pixel stays fully opaque under the transform.
bool keepsFullAlpha(const ColorTransform& c) { return c.alphaMultiplier + c.alphaOffset / 255 >= 1; }

// A node that draws nothing but its one picture, so it can be sampled as a mask where it is used.
bool plainPicture(const Node& n) {
    auto* c = dynamic_cast<const Container*>(&n);
    return contentOf(n).picture && !n.mask() && n.filters().empty() && (!c || c->numChildren() == 0);
}

bool whole(double v) { return v == std::floor(v); }

// Texels of a surface-sized cache land one to one on whole pixels.
bool copiesTexels(const Matrix& m) {
    return m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && whole(m.tx) && whole(m.ty);
}

// Bilinear sampling, unless the texels land one to one on whole pixels, where both filters give
// the same texel and nearest costs less.
bool smoothSampling(bool wanted, const Matrix& toSurface, const Rect& rect) {
    return wanted && !(copiesTexels(toSurface) && whole(rect.x) && whole(rect.y));
}

bool isAncestorOf(const Node& n, const Node& descendant) {
    for (const Node* p = descendant.parent(); p; p = p->parent()) {
        if (p == &n) return true;
    }
    return false;
}

// Nothing shows when no pixel can end up with any alpha.
bool invisible(const ColorTransform& c) { return std::max(c.alphaMultiplier, 0.0) + c.alphaOffset / 255 <= 0; }

// Drawing children one by one gives the same picture as compositing them as a group.
bool colorPassesDown(const Node& n, const Container& c) {
    int drawn = n.contentPicture() ? 1 : 0;
    const Node* only = nullptr;
    for (const NodePtr& child : c.children()) {
        if (!child->visible() || child->isMask()) continue;
        ++drawn;
        only = child.get();
    }
    return drawn <= 1 && (!only || only->blendMode() == BlendMode::Normal);
}

bool needsGroup(const Node& n, const Container& c, const ColorTransform& own, bool pictureMask) {
    if (!n.filters().empty() || n.cacheAsBitmap() || pictureMask || n.blendMode() != BlendMode::Normal) return true;
    return !own.isIdentity() && !colorPassesDown(n, c);
}

std::vector<const Node*> childList(const Container& c) {
    std::vector<const Node*> list;
    list.reserve(c.children().size());
    for (const NodePtr& child : c.children()) list.push_back(child.get());
    return list;
}

void clearBound(Painter& painter, IntRect area) {
    painter.setScissor(area);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A fully clear texel leaves the pixel under it as it is: blended normally, with no offset that
// could raise its alpha, on an upright quad.
bool clearDrawsNothing(const QuadDraw& q) {
    return q.blend == BlendMode::Normal && !q.opaqueCopy && q.color.alphaOffset <= 0 && q.toSurface.b == 0 &&
           q.toSurface.c == 0;
}

IntRect surfacePixels(const Matrix& toSurface, const Rect& local) {
    constexpr double kFar = 1 << 24;
    return toSurface.mapRect(local).intersect({-kFar, -kFar, 2 * kFar, 2 * kFar}).roundOut();
}

// The surface pixels the picture's texels with any alpha reach.
IntRect visibleArea(const Picture& pic, const QuadDraw& q) { return surfacePixels(q.toSurface, reachOf(pic, q.rect, 1)); }

// Bitmaps, shapes and text read their pictures on the CPU only to draw them afresh.
bool keepsNoReader(const Node& n, const Picture& pic) {
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&n)) return bitmap->picture().get() == &pic;
    if (const auto* shape = dynamic_cast<const Shape*>(&n)) return shape->isRaster(pic);
    return dynamic_cast<const TextField*>(&n) && n.contentPicture() == &pic;
}

std::shared_ptr<PictureTexture> parkedTexture(const Picture& pic) {
    std::shared_ptr<PixelStore> store = pic.store();
    if (store && store->forwarded()) store = store->forwarded();
    return std::dynamic_pointer_cast<PictureTexture>(store);
}

}  // namespace

void Compositor::bind(const DrawSurface& s) {
    painter_.flush();
    glBindFramebuffer(GL_FRAMEBUFFER, s.target->framebuffer.get());
    glViewport(0, 0, s.width, s.height);
    glEnable(GL_SCISSOR_TEST);
    painter_.setSurface({s.width, s.height, s.flipY});
    painter_.setScissor(s.scissor);
}

void Compositor::draw(Node& node, const Matrix& parentToSurface, const DrawSurface& surface, const Node* cover) {
    bind(surface);
    hiddenBy_ = cover;
    drawNode(node, parentToSurface, ColorTransform{}, surface, false);
    painter_.flush();
    hiddenBy_ = nullptr;
}

const Node* Compositor::opaqueCover(Node& n, const Matrix& parentToSurface, const DrawSurface& s) {
    if (!n.visible() || n.isMask() || n.mask() || !n.filters().empty() || n.blendMode() != BlendMode::Normal ||
        n.cacheAsBitmap()) {
        return nullptr;
    }
    Matrix m = parentToSurface * n.localMatrix();
    ColorTransform own = n.colorTransform().concat(alphaOnly(n.alpha()));
    if (auto* c = dynamic_cast<Container*>(&n); c && c->numChildren() > 0) {
        if (!own.isIdentity()) return nullptr;
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            if (const Node* found = opaqueCover(**it, m, s)) return found;
        }
    }
    Content content = contentOf(n);
    if (!content.picture || !keepsFullAlpha(own) || m.b != 0 || m.c != 0) return nullptr;
    Rect r = m.mapRect(content.rect);
    const IntRect& clip = s.scissor;
    bool covers = r.x <= clip.x && r.y <= clip.y && r.right() >= clip.right() && r.bottom() >= clip.bottom();
    return covers && content.picture->opaque() ? &n : nullptr;
}

GLuint Compositor::contentTexture(Node& n, const Picture& pic) {
    NodeSlot& slot = slotOf(n, owner_);
    if (slot.contentKey == keyOf(pic)) return slot.content->texture();
    const PictureKey previous = slot.contentKey;
    slot.contentKey = keyOf(pic);
    // The picture's pixels are in a texture of ours already (another node showed it or a copy).
    if (auto parkedIn = parkedTexture(pic); parkedIn && parkedIn->liveFor(owner_)) {
        slot.content = std::move(parkedIn);
        return slot.content->texture();
    }
    // Another node shows this very picture (shapes of the same art share one raster).
    if (auto shown = uploads_.find(slot.contentKey); shown && shown->liveFor(owner_)) {
        slot.content = std::move(shown);
        return slot.content->texture();
    }
    painter_.flush();
    // A texture that pictures are parked in or other nodes show keeps its picture; a new revision
    // goes elsewhere.
    if (!slot.content || slot.content.use_count() > 1 || !slot.content->liveFor(owner_)) {
        slot.content = textures_.make(owner_);
    } else {
        uploads_.forget(previous);
    }
    slot.content->upload(pic);
    uploads_.keep(slot.contentKey, slot.content);
    // The picture's pixels then live in the texture only; a bitmap's clear margins are measured first,
    // for its draws and its damage.
    if (keepsNoReader(n, pic)) {
        if (dynamic_cast<Bitmap*>(&n)) pic.alphaBounds(1);
        PictureTexture::park(slot.content, pic);
    }
    return slot.content->texture();
}

void Compositor::prepare(Node& n) {
    if (!n.visible()) return;
    if (Content content = contentOf(n); content.picture && !content.clear && n.filters().empty()) {
        contentTexture(n, *content.picture);
    }
    if (auto* c = dynamic_cast<Container*>(&n)) {
        for (const NodePtr& child : c->children()) prepare(*child);
    }
}

// A holder counts as its picture only where the offscreen mask would hold the very same texels: its
// own placement shifts by whole pixels (so a cache of it is copied one to one), the picture is
// sampled nearest, stays upright with its edges on whole pixels, and its own transform and alpha
// leave it as it is.
bool Compositor::samplableMask(Node& mask, const Matrix& maskParentToSurface, MaskPicture& out) const {
    ColorTransform own = mask.colorTransform().concat(alphaOnly(mask.alpha()));
    if (plainPicture(mask)) {
        out = {&mask, maskParentToSurface, own};
        return true;
    }
    auto* holder = dynamic_cast<Container*>(&mask);
    if (!holder || holder->numChildren() != 1 || contentOf(mask).picture || mask.mask() || !mask.filters().empty() ||
        mask.blendMode() != BlendMode::Normal) {
        return false;
    }
    Node& only = *holder->childAt(0);
    if (!only.visible() || only.isMask() || !plainPicture(only) || only.blendMode() != BlendMode::Normal ||
        !only.colorTransform().concat(alphaOnly(only.alpha())).isIdentity()) {
        return false;
    }
    Matrix holderToSurface = maskParentToSurface * mask.localMatrix();
    Matrix place = holderToSurface * only.localMatrix();
    Rect edges = place.mapRect(contentOf(only).rect);
    if (smooth_ || only.smoothing() || !copiesTexels(holderToSurface) || place.b != 0 || place.c != 0 ||
        !whole(edges.x) || !whole(edges.y) || !whole(edges.right()) || !whole(edges.bottom())) {
        return false;
    }
    out = {&only, holderToSurface, own};
    return true;
}

MaskSource Compositor::pictureMask(const MaskPicture& mask) {
    Node& node = *mask.picture;
    Content content = contentOf(node);
    const Rect& r = content.rect;
    Matrix place = mask.parentToSurface * node.localMatrix() * Matrix{r.width, 0, 0, r.height, r.x, r.y};
    const ColorTransform& c = mask.color;
    MaskSource source{.picture = contentTexture(node, *content.picture),
                      .surfaceToPicture = place.inverted(),
                      .smooth = smooth_ || node.smoothing(),
                      .alphaMultiplier = c.alphaMultiplier,
                      .alphaOffset = c.alphaOffset};
    // A mask flattened to a line covers nothing.
    if (!place.invertible()) source.alphaMultiplier = source.alphaOffset = 0;
    return source;
}

// The surface pixels where a sampled mask's alpha can be above nought: within a texel (bilinear
// sampling's reach) of the texels its transform raises to half a level at least, as the shader
// rounds to whole levels.
IntRect Compositor::maskReach(const MaskPicture& mask, const MaskSource& source) const {
    const Node& node = *mask.picture;
    const Content content = contentOf(node);
    int level = 0;
    if (source.alphaMultiplier > 0) {
        const double least = std::floor((0.5 - source.alphaOffset) / source.alphaMultiplier);
        if (least > 255) return {};
        level = static_cast<int>(std::max(least, 0.0));
    }
    return surfacePixels(mask.parentToSurface * node.localMatrix(), reachOf(*content.picture, content.rect, level));
}

void Compositor::drawNode(Node& n, const Matrix& parentToSurface, const ColorTransform& inherited,
                          const DrawSurface& s, bool asMask) {
    if (!asMask && (!n.visible() || n.isMask())) return;
    bool cover = &n == hiddenBy_;
    if (cover) hiddenBy_ = nullptr;
    if (hiddenBy_ && !isAncestorOf(n, *hiddenBy_)) return;
    if (!cover && s.cull && s.fromStage.mapRect(slotOf(n, owner_).drawnBounds).intersect(toRect(s.scissor)).empty()) return;
    Matrix m = parentToSurface * n.localMatrix();
    ColorTransform color = n.colorTransform().concat(alphaOnly(n.alpha())).concat(inherited);
    if (invisible(color)) return;
    if (!n.mask()) {
        drawBody(n, m, color, nullptr, s);
        return;
    }
    Matrix maskParent = maskParentToSurface(n, parentToSurface, s);
    MaskPlan plan = planMask(*n.mask(), maskParent);
    if (plan.kind == MaskPlan::Kind::Hidden) return;
    if (plan.kind == MaskPlan::Kind::Rectangle) {
        DrawSurface clipped = s;
        clipped.scissor = s.scissor.intersect(plan.rect);
        if (clipped.scissor.empty()) return;
        painter_.setScissor(clipped.scissor);
        drawBody(n, m, color, nullptr, clipped);
        painter_.setScissor(s.scissor);
        return;
    }
    if (MaskPicture picture; samplableMask(*n.mask(), maskParent, picture)) {
        MaskSource source = pictureMask(picture);
        // Where the mask's alpha is nought a normal draw changes nothing: that part is left out.
        DrawSurface reached = s;
        if (n.blendMode() == BlendMode::Normal) reached.scissor = s.scissor.intersect(maskReach(picture, source));
        if (reached.scissor.empty()) return;
        painter_.setScissor(reached.scissor);
        drawBody(n, m, color, &source, reached);
        painter_.setScissor(s.scissor);
        return;
    }
    std::unique_ptr<Target> mask = drawMask(n, m, maskParent, s);
    if (!mask) return;
    MaskSource source;
    source.target = mask.get();
    drawBody(n, m, color, &source, s);
    pool_.release(std::move(mask));
}

void Compositor::drawBody(Node& n, const Matrix& m, const ColorTransform& color, const MaskSource* mask,
                          const DrawSurface& s) {
    auto* c = dynamic_cast<Container*>(&n);
    ColorTransform own = n.colorTransform().concat(alphaOnly(n.alpha()));
    if (c && c->numChildren() > 0 && needsGroup(n, *c, own, mask != nullptr)) {
        if (n.cacheAsBitmap()) {
            drawCached(n, *c, m, color, mask, s);
        } else {
            drawGroup(n, *c, m, color, mask, s);
        }
        return;
    }
    drawContentAndChildren(n, m, color, n.blendMode(), mask, s);
}

void Compositor::drawContentAndChildren(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend,
                                        const MaskSource* mask, const DrawSurface& s) {
    drawContent(n, m, color, blend, mask, s);
    if (auto* c = dynamic_cast<Container*>(&n)) {
        for (const NodePtr& child : c->children()) drawNode(*child, m, color, s, false);
    }
}

void Compositor::drawContent(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend,
                             const MaskSource* mask, const DrawSurface& s) {
    if (auto* batch = dynamic_cast<SpriteBatch*>(&n); batch && !hiddenBy_) {
        drawSprites(*batch, m, color, blend, mask, s);
        return;
    }
    Content content = contentOf(n);
    // Without an offset nothing can raise a clear pixel's alpha, and a clear pixel changes nothing.
    if (!content.picture || hiddenBy_ || (content.clear && color.alphaOffset <= 0)) return;
    const Picture* pic = content.picture;
    NodeSlot& slot = slotOf(n, owner_);
    QuadDraw q;
    q.toSurface = m;
    q.color = color;
    q.blend = blend;
    q.mask = mask;
    if (n.filters().empty()) {
        q.texture = contentTexture(n, *pic);
        q.rect = content.rect;
        // Over an opaque picture, blending gives the picture itself.
        q.opaqueCopy = blend == BlendMode::Normal && !mask && keepsFullAlpha(color) && pic->opaque();
        q.oneTexel = pic->width() == 1 && pic->height() == 1;
    } else {
        if (slot.glowKey != keyOf(*pic) || slot.glowFilters != n.filters()) {
            painter_.flush();
            slot.glow.upload(applyFilters(*pic, n.filters(), slot.glowOffset));
            slot.glowKey = keyOf(*pic);
            slot.glowFilters = n.filters();
        }
        q.texture = slot.glow.texture.get();
        q.rect = {content.rect.x - slot.glowOffset.x, content.rect.y - slot.glowOffset.y,
                  static_cast<double>(slot.glow.width), static_cast<double>(slot.glow.height)};
    }
    q.smooth = smoothSampling(smooth_ || n.smoothing(), m, q.rect);
    if (!dynamic_cast<Bitmap*>(&n) || !n.filters().empty() || !clearDrawsNothing(q)) {
        painter_.draw(q);
        return;
    }
    // The picture's clear margins are left to the scissor: they would change no pixel.
    const IntRect visible = visibleArea(*pic, q).intersect(s.scissor);
    if (visible.empty()) return;
    // As large as the clip it lies in: the whole clip, nothing to leave out.
    if (visible.width == s.scissor.width && visible.height == s.scissor.height) {
        painter_.draw(q);
        return;
    }
    painter_.setScissor(visible);
    painter_.draw(q);
    painter_.setScissor(s.scissor);
}

void Compositor::drawGroup(Node& n, Container& c, const Matrix& m, const ColorTransform& color, const MaskSource* mask,
                           const DrawSurface& s) {
    IntPoint margin = filterMargin(n.filters());
    // Filters read pixels beyond the clip, so a filtered group is not cut to it.
    Rect limit{-static_cast<double>(margin.x), -static_cast<double>(margin.y),
               static_cast<double>(s.width + 2 * margin.x), static_cast<double>(s.height + 2 * margin.y)};
    if (n.filters().empty()) limit = limit.intersect(toRect(s.scissor));
    IntRect region = m.mapRect(c.localBounds()).intersect(limit).roundOut();
    if (region.empty()) return;
    painter_.flush();  // making a target rebinds the framebuffer
    std::unique_ptr<Target> target = pool_.acquire(region.width, region.height);
    if (!target) return;
    Matrix shift = Matrix::translation(-region.x, -region.y);
    DrawSurface group{target.get(), region.width, region.height, shift * s.fromStage,
                      {0, 0, region.width, region.height}, s.cull};
    bind(group);
    clearBound(painter_, group.scissor);
    drawContentAndChildren(n, shift * m, ColorTransform{}, BlendMode::Normal, nullptr, group);

    QuadDraw q;
    q.color = color;
    q.blend = n.blendMode();
    q.mask = mask;
    if (!n.filters().empty()) {
        NodeSlot& slot = slotOf(n, owner_);
        painter_.flush();
        Picture shot = readFramebuffer({0, 0, region.width, region.height});
        slot.glow.upload(applyFilters(shot, n.filters(), slot.glowOffset));
        q.texture = slot.glow.texture.get();
        q.rect = {static_cast<double>(region.x - slot.glowOffset.x), static_cast<double>(region.y - slot.glowOffset.y),
                  static_cast<double>(slot.glow.width), static_cast<double>(slot.glow.height)};
    } else {
        q.texture = target->texture.get();
        q.rect = toRect(region);
        q.uvScale = {static_cast<double>(region.width) / target->width,
                     static_cast<double>(region.height) / target->height};
    }
    bind(s);
    painter_.draw(q);
    pool_.release(std::move(target));
}

void Compositor::drawCached(Node& n, Container& c, const Matrix& m, const ColorTransform& color,
                            const MaskSource* mask, const DrawSurface& s) {
    NodeSlot& slot = slotOf(n, owner_);
    if (!refreshCache(n, c, slot)) return;
    bind(s);
    QuadDraw q;
    q.toSurface = m;
    q.color = color;
    q.blend = n.blendMode();
    q.mask = mask;
    const IntRect& r = slot.cacheRect;
    if (!n.filters().empty()) {
        q.texture = slot.cacheGlow.texture.get();
        q.rect = {static_cast<double>(r.x - slot.cacheGlowOffset.x), static_cast<double>(r.y - slot.cacheGlowOffset.y),
                  static_cast<double>(slot.cacheGlow.width), static_cast<double>(slot.cacheGlow.height)};
    } else {
        q.texture = slot.cache->texture.get();
        q.rect = toRect(r);
        q.uvScale = {static_cast<double>(r.width) / slot.cache->width,
                     static_cast<double>(r.height) / slot.cache->height};
    }
    q.smooth = smoothSampling(smooth_, m, q.rect);
    painter_.draw(q);
}

// Redraws the cached subtree in its own space when something below changed; false when empty.
bool Compositor::refreshCache(Node& n, Container& c, NodeSlot& slot) {
    bool stale = slot.cacheStale || n.subtreeChanged() || !slot.cache || slot.cacheChildren != childList(c) ||
                 slot.cacheFilters != n.filters();
    if (!stale) return true;
    constexpr double kSide = Picture::kMaxSide;
    IntRect r = c.localBounds().intersect({-kSide / 2, -kSide / 2, kSide, kSide}).roundOut();
    if (r.empty()) return false;
    if (!slot.cache || slot.cache->width < r.width || slot.cache->height < r.height) {
        pool_.release(std::move(slot.cache));
        painter_.flush();
        slot.cache = pool_.acquire(r.width, r.height);
        if (!slot.cache) return false;
    }
    Matrix shift = Matrix::translation(-r.x, -r.y);
    DrawSurface cache{slot.cache.get(), r.width, r.height, shift * n.matrixTo(nullptr).inverted(),
                      {0, 0, r.width, r.height}, false};
    bind(cache);
    clearBound(painter_, cache.scissor);
    drawContentAndChildren(n, shift, ColorTransform{}, BlendMode::Normal, nullptr, cache);
    if (!n.filters().empty()) {
        painter_.flush();
        Picture shot = readFramebuffer({0, 0, r.width, r.height});
        slot.cacheGlow.upload(applyFilters(shot, n.filters(), slot.cacheGlowOffset));
    }
    slot.cacheRect = r;
    slot.cacheChildren = childList(c);
    slot.cacheFilters = n.filters();
    slot.cacheStale = false;
    return true;
}

void Compositor::drawSprites(SpriteBatch& batch, const Matrix& m, const ColorTransform& color, BlendMode blend,
                             const MaskSource* mask, const DrawSurface& s) {
    NodeSlot& slot = slotOf(batch, owner_);
    if (!refreshSpriteArt(batch, slot)) return;
    bind(s);
    const IntRect& r = slot.cacheRect;
    const Matrix unitToArt{static_cast<double>(r.width), 0, 0, static_cast<double>(r.height),
                           static_cast<double>(r.x), static_cast<double>(r.y)};
    const Point uvScale{static_cast<double>(r.width) / slot.cache->width,
                        static_cast<double>(r.height) / slot.cache->height};
    spritePlaces_.clear();
    spriteAlphas_.clear();
    for (const Sprite& sprite : batch.sprites()) {
        const double alpha = std::clamp(sprite.alpha, 0.0, 1.0);
        if (!sprite.visible || alpha <= 0) continue;
        spritePlaces_.push_back(m * sprite.matrix() * unitToArt);
        spriteAlphas_.push_back(static_cast<float>(alpha));
    }
    const bool smooth = smooth_ || batch.smoothing();
    if (!mask && Painter::spritesBlend(blend)) {
        painter_.drawSprites({.texture = slot.cache->texture.get(), .uvScale = uvScale, .places = spritePlaces_,
                              .alphas = spriteAlphas_, .smooth = smooth, .color = color, .blend = blend});
        return;
    }
    for (size_t i = 0; i < spritePlaces_.size(); ++i) {
        QuadDraw q;
        q.texture = slot.cache->texture.get();
        q.rect = {0, 0, 1, 1};
        q.uvScale = uvScale;
        q.toSurface = spritePlaces_[i];
        q.smooth = smooth;
        q.color = color.concat(alphaOnly(spriteAlphas_[i]));
        q.blend = blend;
        q.mask = mask;
        painter_.draw(q);
    }
}

bool Compositor::refreshSpriteArt(SpriteBatch& batch, NodeSlot& slot) {
    Node* source = batch.source().get();
    if (!source) return false;
    if (slot.cache && slot.cacheChildren.size() == 1 && slot.cacheChildren.front() == source) return true;
    constexpr double kSide = Picture::kMaxSide;
    IntRect r = source->localBounds().intersect({-kSide / 2, -kSide / 2, kSide, kSide}).roundOut();
    if (r.empty()) return false;
    painter_.flush();
    pool_.release(std::move(slot.cache));
    slot.cache = pool_.acquire(r.width, r.height);
    if (!slot.cache) return false;
    Matrix shift = Matrix::translation(-r.x, -r.y);
    DrawSurface art{slot.cache.get(), r.width, r.height, shift, {0, 0, r.width, r.height}, false};
    bind(art);
    clearBound(painter_, art.scissor);
    drawContentAndChildren(*source, shift, ColorTransform{}, BlendMode::Normal, nullptr, art);
    slot.cacheRect = r;
    slot.cacheChildren = {source};
    return true;
}

// A mask in the tree is placed by its own parent; a free one sits in its user's parent space.
Matrix Compositor::maskParentToSurface(const Node& user, const Matrix& parentToSurface, const DrawSurface& s) const {
    const Node& mask = *user.mask();
    if (!mask.parent()) return parentToSurface;
    return s.fromStage * mask.parent()->matrixTo(nullptr);
}

// The mask's alpha, drawn only where its user can show.
std::unique_ptr<Target> Compositor::drawMask(Node& user, const Matrix& userToSurface,
                                             const Matrix& maskParentToSurface, const DrawSurface& s) {
    IntPoint m = filterMargin(user.filters());
    Rect reach = userToSurface.mapRect(user.localBounds());
    reach = {reach.x - m.x, reach.y - m.y, reach.width + 2.0 * m.x, reach.height + 2.0 * m.y};
    IntRect area = reach.intersect(toRect(s.scissor)).roundOut().intersect(s.scissor);
    if (area.empty()) return nullptr;
    painter_.flush();
    std::unique_ptr<Target> target = pool_.acquire(s.width, s.height);
    if (!target) return nullptr;
    // Sampled where the user is drawn, so laid out in the user's rows.
    DrawSurface surface{target.get(), s.width, s.height, s.fromStage, area, false, s.flipY};
    bind(surface);
    clearBound(painter_, area);
    drawNode(*user.mask(), maskParentToSurface, ColorTransform{}, surface, true);
    bind(s);
    return target;
}

}  // namespace stage
