#include "weapon/weapon_box.h"
#include "weapon/box_handover.h"
#include "settings/hud_settings.h"
