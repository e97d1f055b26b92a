/*
 * Turns a ratio and a pixel size into centred edges.
 */
#include "weapon/box_area.h"

bool FindWeaponBoxArea(float ratio, int32_t screenWidth, int32_t screenHeight, WeaponBoxArea* area) {
    // Negated, so a NaN ratio fails too.
    if (!(ratio > 0.0f) || screenWidth <= 0 || screenHeight <= 0) return false;
    // Ratio 4/3 on 1920x1080 gives 0.75: edges 0.125 and 0.875.
    const float width = static_cast<float>(screenHeight) * ratio / static_cast<float>(screenWidth);
    if (!(width < 1.0f)) return false;  // as wide as the screen or wider: nothing changes
    area->left = (1.0f - width) * 0.5f;
    area->right = area->left + width;
    area->width = width;
    return true;
}
