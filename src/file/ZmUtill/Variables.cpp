#include "file/ZmUtill.h"

// Filled by the variables issue; until then the table stays as start-up left it, empty.
void ZmUtill::QV_Init_Var() {}
