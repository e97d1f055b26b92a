#include "weapon/pending_text.h"

void HOST_CDECL FlushPendingTexts() { HostEndSprites(); }
