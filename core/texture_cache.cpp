#include "core/texture_cache.h"

#include "core/hud_core.h"
#include "core/hud_log.h"
#include "core/text_routines.h"

TextureCacheRecord TextureCache = {};
MissingTexturesLoggedRecord MissingTexturesLogged = {};

namespace {

// "texture <name>: <what>", when the log is open.
void LogTexture(const char* name, const char* what) {
    if (!HudLogOpen()) return;
    HudLogLine line;
    LogBegin(line, "texture ");
    LogText(line, name);
    LogText(line, what);
    WriteLogLine(line);
}

// Whether the name is new to the log as missing; a new one is remembered.
bool FirstMissOfRun(const char* name) {
    MissingTexturesLoggedRecord& logged = MissingTexturesLogged;
    for (int i = 0; i < logged.count; ++i)
        if (BoundedEqual(logged.names[i], name, kTextureCacheNameCapacity)) return false;
    if (logged.count < kLoggedMissingNames)
        BoundedCopy(logged.names[logged.count++], kTextureCacheNameCapacity, name, kTextureCacheNameCapacity);
    return true;
}

}  // namespace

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
        // An entry ends within its capacity, so a name longer than an entry never equals
        // the entry's cut copy.
        if (!BoundedEqual(entry.name, name, kTextureCacheNameCapacity)) continue;
        if (entry.texture != nullptr) return entry.texture;
        if ((HudFrame.counter & 0xFF) != 0) return nullptr;
        entry.texture = SearchHostDictionaries(name);
        if (entry.texture != nullptr) LogTexture(name, HUD_LOG_TEXTURE_FOUND_LATER);
        return entry.texture;
    }
    if (TextureCache.count < kTextureCacheEntries) {
        TextureCacheEntry& entry = TextureCache.entries[TextureCache.count];
        BoundedCopy(entry.name, kTextureCacheNameCapacity, name, kTextureCacheNameCapacity);
        entry.texture = SearchHostDictionaries(name);
        ++TextureCache.count;
        // Once per run: later misses of the name are answered from the entry, and after a
        // reload the name is not logged again.
        if (entry.texture == nullptr && FirstMissOfRun(name)) LogTexture(name, HUD_LOG_TEXTURE_MISSING);
        return entry.texture;
    }
    return SearchHostDictionaries(name);
}
