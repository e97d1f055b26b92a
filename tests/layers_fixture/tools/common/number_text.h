// common/ is below both programs: it reaches up into the checker.
#pragma once
#include "tools/check/settings_check.h"
