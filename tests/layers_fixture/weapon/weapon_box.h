// The circle: the layout type lives in weapon_box.h, which weapon_names.h needs.
#pragma once
#include "weapon/weapon_names.h"
