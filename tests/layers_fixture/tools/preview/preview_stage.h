// Allowed: the preview's stage is the simulated host, and common/ lies below the preview.
#pragma once
#include "hostsim/hostsim.h"
#include "tools/common/number_text.h"
