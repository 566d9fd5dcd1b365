/*
 * Works through a list of slot and file pairs with a cursor, filling a slot list it only points
 * to, so that list must outlive the loading.
 */
#include "file/ZmMaskLoader.h"

#include "stage/picture/EncodedPixels.h"
#include "stage/sys/Files.h"

void ZmMaskLoader::start(Slots& slots, std::vector<std::pair<size_t, std::filesystem::path>> loads) {
    slots_ = &slots;
    loads_ = std::move(loads);
    next_ = 0;
}

bool ZmMaskLoader::step() {
    if (!pending()) return false;
    // The cursor moves on before the file is read, so one that fails isn't tried again.
    const auto& [slot, file] = loads_[next_++];
    if (slot >= slots_->size()) return true;
    if (auto bytes = stage::files::readWhole(file)) {
        if (auto picture = stage::EncodedPixels::decodeParked(std::move(*bytes))) {
            (*slots_)[slot] = std::make_shared<stage::Picture>(std::move(*picture));
        }
    }
    return true;
}
