#pragma once
#include "core/hud_core.h"
#include "settings/hud_settings.h"
