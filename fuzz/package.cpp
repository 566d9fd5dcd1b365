// The resource package reader: header, index and every entry of whatever the bytes claim.
#include <vector>

#include "FuzzSupport.h"
#include "file/ZmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzzing::writeInput("test.zm", data, size);
    ZmFile package(0);
    if (!package.loadQvn(file.string(), 0)) return 0;
    for (const ZmIndex& entry : package.m_pIndex) {
        std::vector<uint8_t> bytes;
        package.checkFile(entry.strName);
        package.getStream(bytes, entry.strName);
    }
    return 0;
}
