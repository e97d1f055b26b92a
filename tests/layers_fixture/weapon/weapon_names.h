#pragma once
#include "weapon/weapon_box.h"
