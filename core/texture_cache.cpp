#include "core/texture_cache.h"

#include <cstring>

#include "core/hud_core.h"

TextureCacheRecord TextureCache = {};

HostTexture* SearchHostDictionaries(const char* name) {
    HostTextureDictionary** dictionaries = HostTextureDictionaries();
    for (int i = 0; i < kHostTextureDictionaryCount; ++i) {
        HostTextureDictionary* dictionary = dictionaries[i];
        if (dictionary == nullptr) continue;
        if (HostTexture* texture = HostFindTexture(dictionary, name)) return texture;
    }
    return nullptr;
}

void ClearTextureCache() { TextureCache = {}; }

HostTexture* FindHudTexture(const char* name) {
    if (name[0] == '\0') return nullptr;
    for (int32_t i = 0; i < TextureCache.count; ++i) {
        TextureCacheEntry& entry = TextureCache.entries[i];
        // In full: a name longer than an entry never equals the entry's cut copy.
        if (std::strcmp(entry.name, name) != 0) continue;
        if (entry.texture != nullptr) return entry.texture;
        if ((FrameCounter & 0xFF) != 0) return nullptr;
        entry.texture = SearchHostDictionaries(name);
        return entry.texture;
    }
    if (TextureCache.count < kTextureCacheEntries) {
        TextureCacheEntry& entry = TextureCache.entries[TextureCache.count];
        std::strncpy(entry.name, name, kTextureCacheNameCapacity - 1);
        entry.name[kTextureCacheNameCapacity - 1] = '\0';
        entry.texture = SearchHostDictionaries(name);
        ++TextureCache.count;
        return entry.texture;
    }
    return SearchHostDictionaries(name);
}
