// Which Windows, and which Wine, the plug-in runs on: the load log's second line, so that a
// posted log says it. Read without importing anything beyond what the plug-in already
// does: the version from the page the kernel shares with every process, and Wine's own
// version routine found in ntdll's export table by hand.
#pragma once

#include <cstdint>

#include "core/hud_log.h"

struct SystemVersion {
    uint32_t major, minor;  // 6.1 is Windows 7, 10.0 Windows 10 and 11
    uint32_t build;         // 0 where the page does not hold it (before Windows 10)
    const char* wine;       // Wine's version text ("8.0"); nullptr when not under Wine
};

SystemVersion ReadSystemVersion();

// "Windows 10.0 build 19045", or under Wine "Windows 6.1 build 7601, Wine 8.0", appended to
// the line: the load log's second line and the checker's report say it in these words.
void LogSystemVersion(HudLogLine& line, const SystemVersion& version);

// The address of the routine `name` exported by the loaded module at `module`, read from
// its export table (forwarded exports are not followed); nullptr when it exports none of
// that name. The same answer as GetProcAddress, which the plug-in does not import.
const void* ExportedRoutine(const void* module, const char* name);
