// The HUD textures the weapon box draws with, found by name in the game's dictionaries
// (FindHudTexture): the box, its two plates and the empty hand's icon. The drawing code,
// the preview's recognition of the pieces and the tests all take the names from here.
#pragma once

constexpr const char* kBoxTexture = "wpnbox";
constexpr const char* kNamePlateTexture = "wpnname";
constexpr const char* kAmmoPlateTexture = "wpnammo";
// The icon of an empty hand, and of a box without a weapon sprite outside the fallback.
constexpr const char* kFistsTexture = "fists";
