// Allowed: the one hand-over header of the weapon box.
#include "status/meter_bars.h"
#include "weapon/box_handover.h"
