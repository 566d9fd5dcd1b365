/*
 * Gives a test its own scratch directory with a subfolder of input pictures, filled either with
 * raw bytes or with one-colour PNG and JPEG files encoded on the spot, and a path for the packed
 * result.
 */
#pragma once
// A temporary folder of small pictures for the image library tests, removed at the end.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stage/picture/Codec.h"
#include "support/TempFolder.h"

namespace stage::testing_support {

class PictureFolder {
public:
    explicit PictureFolder(const std::string& tag) : root_("libpack-" + tag) {
        std::filesystem::create_directories(pictures());
    }

    std::filesystem::path pictures() const { return root_ / "pictures"; }
    // Names the path without creating anything; it lies beside pictures(), so the output does not
    // end up among the input files.
    std::filesystem::path library() const { return root_ / "out.kqi"; }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(pictures() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writePng(const std::string& name, int w, int h, uint32_t argb) const {
        // The created picture is dereferenced unchecked, so w and h must be a size that
        // Picture::create accepts.
        write(name, encodePng(*Picture::create(w, h, argb)));
    }
    void writeJpeg(const std::string& name, int w, int h, uint32_t argb) const {
        write(name, encodeJpeg(*Picture::create(w, h, argb), 90));
    }

private:
    TempFolder root_;
};

}  // namespace stage::testing_support
