#pragma once
#include "core/hud_core.h"
