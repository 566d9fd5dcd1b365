// What the tags start in call sets and reserve timers. Each body comes with its own issue, which
// moves it out of this file into its own source.

#include "file/ZmUtill.h"

// The call sets' issue fills this.
void ZmUtill::QV_Call_Del(const std::string&) {}

// The reserve timers' issue fills this.
void ZmUtill::QV_Set_Reserve(const std::string&) {}

// The reserve timers' issue fills this.
void ZmUtill::QV_Unset_Reserve(const std::string&) {}
