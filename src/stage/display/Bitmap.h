#pragma once
// Shows a picture with its top-left corner at the local origin. The picture may be shared with
// other bitmaps and painted on; the renderer re-uploads it when its revision changes.

#include "stage/display/Node.h"
#include "stage/picture/Picture.h"

namespace stage {

class Bitmap : public Node {
public:
    Bitmap() = default;
    explicit Bitmap(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}

    const std::shared_ptr<Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<Picture> picture);
    void setSmoothing(bool v);

    Rect contentBounds() const override;
    bool hitTestContent(Point local) const override;
    const Picture* contentPicture() const override { return picture_.get(); }
    bool smoothing() const override { return smoothing_; }

private:
    std::shared_ptr<Picture> picture_;
    bool smoothing_ = false;
};

}  // namespace stage
