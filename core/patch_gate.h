// The settings that may turn patches off, as the patch list (core/host_interface.h) and
// the settings table (settings/hud_settings.cpp) both name them. A header of its own, free
// of host facts, so that the tools built for the build machine can read the settings table.
#pragma once

#include <cstdint>

enum class PatchGate : uint8_t { None, HideGameHand, WeaponEnabled, HideSwapper };
constexpr uint32_t kPatchGateCount = 4;
