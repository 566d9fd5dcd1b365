/*
 * Shares one picture among callers that ask for the same items over the same area. The inputs are
 * serialised into a byte string that serves as the map key, so a lookup compares whole
 * descriptions and not just hashes. The map holds weak pointers, and the returned shared pointer
 * is what keeps a raster alive.
 */
#include "stage/display/ShapeRasterCache.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "stage/display/ShapeRaster.h"

namespace stage {

namespace {

// The exact bytes of everything that decides the raster's pixels.
class Description {
public:
    Description(const std::vector<ShapeItem>& items, IntRect area) {
        add(area.x, area.y, area.width, area.height);
        for (const ShapeItem& item : items) {
            // The length comes first so that operations of one path cannot be read as part of what
            // follows.
            add(item.path.size());
            for (const PathOp& op : item.path) add(op.kind, op.p1, op.p2, op.p3);
            addPaint(item.fill);
            addPaint(item.stroke);
            add(item.strokeWidth);
        }
    }
    std::string take() { return std::move(bytes_); }

private:
    template <typename... Values>
    void add(const Values&... values) {
        (append(values), ...);
    }
    // Values go in one by one, since copying a whole struct could bring its padding bytes into the
    // key and make equal items miss.
    template <typename Value>
    void append(const Value& value) {
        static_assert(std::is_trivially_copyable_v<Value>);
        char raw[sizeof(Value)];
        std::memcpy(raw, &value, sizeof(Value));
        bytes_.append(raw, sizeof(Value));
    }
    void append(Point p) { add(p.x, p.y); }
    void addPaint(const std::optional<Paint>& paint) {
        add(paint.has_value());
        if (!paint) return;
        add(paint->kind, paint->argb, paint->from, paint->to, paint->stops.size());
        for (const ColorStop& stop : paint->stops) add(stop.offset, stop.argb);
    }
    std::string bytes_;
};

class RasterCache {
public:
    std::shared_ptr<const Picture> find(const std::string& key) const {
        auto it = rasters_.find(key);
        return it == rasters_.end() ? nullptr : it->second.lock();
    }
    void keep(std::string key, const std::shared_ptr<const Picture>& raster) {
        // Sweeps expired entries once the map reaches the threshold, then sets the next one to
        // twice the survivors, never lowering it: 50 live of 64 gives 100, while 10 live leaves
        // 64. The work is thus spread over many insertions.
        if (rasters_.size() >= pruneAt_) {
            std::erase_if(rasters_, [](const auto& entry) { return entry.second.expired(); });
            pruneAt_ = std::max(pruneAt_, 2 * rasters_.size());
        }
        rasters_[std::move(key)] = raster;
    }

private:
    std::unordered_map<std::string, std::weak_ptr<const Picture>> rasters_;
    size_t pruneAt_ = 64;
};

RasterCache& cache() {
    static RasterCache rasters;
    return rasters;
}

}  // namespace

std::shared_ptr<const Picture> sharedShapeRaster(const std::vector<ShapeItem>& items, IntRect area) {
    std::string key = Description(items, area).take();
    if (std::shared_ptr<const Picture> held = cache().find(key)) return held;
    std::optional<Picture> drawn = Picture::create(area.width, area.height);
    if (!drawn) return nullptr;
    drawShape(items, area, *drawn);
    auto raster = std::make_shared<const Picture>(std::move(*drawn));
    cache().keep(std::move(key), raster);
    return raster;
}

}  // namespace stage
