#pragma once
// The header of a resource package, as read from its first 80 bytes.

#include <cstdint>
#include <string>

struct ZmHeader {
    uint32_t iHeader = 0;
    uint32_t iVersion = 0;
    uint32_t iFile_Number = 0;
    uint32_t iFile_Type = 0;
    std::string strPass;  // held as read; the reader gives it no meaning and never shows it
};
