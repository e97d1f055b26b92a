// An upward include: the bottom reaches into the status HUD.
#pragma once
#include "status/meter_bars.h"
