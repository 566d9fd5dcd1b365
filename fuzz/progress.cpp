// Every progress file: the first byte picks the file, the rest is its content; the store reads it,
// answers its getters and writes each kind back once.
#include <array>

#include "FuzzSupport.h"
#include "file/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::array<const char*, 10> kFiles = {"zelmor.sav", "zelmor.lst", "zelmor.end", "zelmor.ep",
                                                           "zelmor.cg",  "zelmor.voc", "zelmor.inf", "zelmor.arc",
                                                           "zelmor.skp", "zelmor.ini"};
    if (size == 0) return 0;
    const std::filesystem::path folder = fuzzing::scratch() / "save";
    std::filesystem::remove_all(folder);
    fuzzing::writeInput(std::string("save/") + kFiles[data[0] % kFiles.size()], data + 1, size - 1);
    SaveFile store(folder.string() + "/", nullptr);
    for (int slot = 1; slot <= 36; ++slot) store.getTitle(slot) + store.getData(slot) + store.getTime(slot);
    store.getLastplay();
    store.setNode(1, "제목", "scene_11e8_01", "2026/1/1 0:00");
    return 0;
}
