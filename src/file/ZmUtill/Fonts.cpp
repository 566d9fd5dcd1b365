#include "file/ZmUtill.h"

double ZmUtill::QV_Font_Size(const std::string&) const { return 26; }

double ZmUtill::QV_Font_Size_14(const std::string&) const { return 14; }

double ZmUtill::QV_Font_Space(const std::string&) const { return 0; }

bool ZmUtill::QV_Font_Embeded(const std::string&) const { return true; }

std::string ZmUtill::QV_Font_Name(const std::string& strFont) const { return strFont; }
