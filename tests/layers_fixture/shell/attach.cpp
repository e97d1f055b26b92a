// Allowed: the top includes every layer.
#include "core/hud_core.h"
#include "settings/hud_settings.h"
#include "status/meter_bars.h"
#include "weapon/weapon_box.h"
