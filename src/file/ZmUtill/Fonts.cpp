/*
 * Gives fixed answers to font queries: one size, embedded, name unchanged.
 */
#include "file/ZmUtill.h"

double ZmUtill::QV_Font_Size(const std::string&) const { return 26; }

bool ZmUtill::QV_Font_Embeded(const std::string&) const { return true; }

std::string ZmUtill::QV_Font_Name(const std::string& strFont) const { return strFont; }
