#pragma once
// One entry of a resource package's index.

#include <cstdint>
#include <string>

struct ZmIndex {
    uint32_t iPos = 0;   // from the start of the data area
    uint32_t iSize = 0;
    uint32_t iEtc = 0;
    uint32_t iEx1 = 0;
    uint32_t iEx2 = 0;
    uint32_t iEx3 = 0;
    uint32_t iEx4 = 0;
    uint32_t iEx5 = 0;
    std::string strName;  // UTF-8
};
