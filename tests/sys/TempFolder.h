#pragma once
// The engine tests include the temporary folder by this path.

#include "support/TempFolder.h"
