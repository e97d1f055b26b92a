// HUD textures found by name in the host's three texture dictionaries, with a small cache
// in front so that the sprites of every frame search no dictionary.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

constexpr int kTextureCacheEntries = 24;
constexpr uint32_t kTextureCacheNameCapacity = 24;

struct TextureCacheEntry {
    char name[kTextureCacheNameCapacity];
    HostTexture* texture;  // null: the last search found nothing
};

struct TextureCacheRecord {
    int32_t count;
    TextureCacheEntry entries[kTextureCacheEntries];
};

extern TextureCacheRecord TextureCache;

// The names already logged as missing, cut as the cache's entries are: the cache is
// emptied at every reload of the settings, and a tuning session of many saves would
// otherwise log the same name after each; this record is kept for the whole run (tests
// empty it). Past this many names, a further one is logged at each miss that makes a new
// entry.
constexpr int kLoggedMissingNames = 64;
struct MissingTexturesLoggedRecord {
    int32_t count;
    char names[kLoggedMissingNames][kTextureCacheNameCapacity];
};
extern MissingTexturesLoggedRecord MissingTexturesLogged;

// The texture of that name, or null. A name found once is answered from the cache for
// good; a missing one is searched again only in frames whose number is a multiple of 256.
HostTexture* FindHudTexture(const char* name);

// Empties the cache: every name is searched again at its next lookup. Used after the
// settings have been read anew, so that names tried while tuning do not hold entries.
void ClearTextureCache();

// The first dictionary's texture of that name, in dictionary order; no cache.
HostTexture* SearchHostDictionaries(const char* name);
