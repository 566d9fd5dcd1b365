// The clip format: a file of symbols parsed and every symbol built.
#include "FuzzSupport.h"
#include "stage/clips/ClipLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzzing::writeInput("clips/fuzz.xml", data, size);
    stage::ClipLibrary library([](const std::string&) {});
    library.loadFolder(file.parent_path());
    for (const std::string& name : library.symbolNames()) library.make(name);
    return 0;
}
