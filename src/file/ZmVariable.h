#pragma once
// A script variable.

#include <string>

struct ZmVariable {
    std::string strName;  // begins with "$"
    std::string strType;  // "number" or "string"
    std::string strInit;
    std::string strData;
    double iData = 0;
};
