/*
 * Setters return early on an unchanged value, so nothing is marked needlessly; pictures are
 * compared by pointer, not by pixels. Without a picture the bounds are a default Rect.
 */
#include "stage/display/Bitmap.h"

namespace stage {

void Bitmap::setPicture(std::shared_ptr<Picture> picture) {
    if (picture == picture_) return;
    picture_ = std::move(picture);
    markChanged();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    markChanged();
}

Rect Bitmap::contentBounds() const {
    if (!picture_) return {};
    return {0, 0, static_cast<double>(picture_->width()), static_cast<double>(picture_->height())};
}

// By the rectangle, transparent pixels included.
bool Bitmap::hitTestContent(Point local) const { return contentBounds().contains(local); }

}  // namespace stage
