#pragma once

#include "shell/host_interface.h"

// Stands in for the host's call of HostEndSprites after its weapon sprite.
void HOST_CDECL FlushPendingTexts();
