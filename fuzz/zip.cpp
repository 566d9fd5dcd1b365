// ZIP archives and the image library over them: every member read, every picture decoded.
#include <memory>
#include <vector>

#include "stage/media/ImageLibrary.h"
#include "stage/media/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input buffer belongs to the fuzzer and lasts only for this call, so the archive shares
    // ownership of a copy.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto archive = stage::ZipArchive::open(bytes, 1 << 20);
    if (!archive) return 0;
    for (const std::string& name : archive->names()) archive->member(name);
    auto library = stage::ImageLibrary::openBytes(std::vector<uint8_t>(data, data + size), 1 << 20);
    if (!library) return 0;
    for (const std::string& name : archive->names()) {
        // Only the last extension is cut: "a.b.png" asks for "a.b", ".png" for an empty name, and
        // a name without a dot is passed whole.
        const size_t dot = name.rfind('.');
        library->newPicture(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return 0;
}
