/*
 * Defines the single shared frame record, its flags and counters starting at zero.
 */
#include "weapon/frame_markers.h"

BoxFrameRecord BoxFrame = {};
