// The settings that may turn patches off, as the patch list (core/host_interface.h) and
// the settings rows (settings/setting_rows.h) both name them. A header of its own, free
// of host facts, so that the tools built for the build machine can read the settings table.
#pragma once

#include <cstdint>

// Count is no gate: how many values there are, the loops over the gates' keys run up to it.
enum class PatchGate : uint8_t { None, HideGameHand, WeaponEnabled, HideSwapper, Count };
constexpr uint32_t kPatchGateCount = static_cast<uint32_t>(PatchGate::Count);
