// memcpy and memset for the DLL, which links no C runtime: the compilers call them for
// copies and fills they make themselves (a struct copy, a loop they recognise). Linked
// into the DLL alone; every other program of the build uses its C runtime's.
#include <cstddef>

#include "core/platform.h"

extern "C" {

HUD_MEMORY_ROUTINE void* memcpy(void* destination, const void* source, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
    return destination;
}

HUD_MEMORY_ROUTINE void* memset(void* destination, int value, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    for (size_t i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
    return destination;
}

}  // extern "C"
