// Compiler-specific spellings, kept in this one place. The plug-in is built with MinGW GCC
// and with clang for the MinGW target, which share the GNU attribute syntax.
#pragma once

// Host methods are thiscall: object in ECX, the callee removes its stack arguments.
// A free function declared fastcall with an unused second parameter (EDX) has exactly
// that form.
#define HOST_CDECL __attribute__((cdecl))
#define HOST_FASTCALL __attribute__((fastcall))

// The plug-in's own memcpy and memset (core/memory_routines.cpp), which stand in for the C
// runtime's in the DLL: GCC's loop distribution and clang's idiom recognition would turn
// their loops back into calls of themselves.
#if defined(__clang__)
#define HUD_MEMORY_ROUTINE __attribute__((no_builtin("memcpy", "memset")))
#else
#define HUD_MEMORY_ROUTINE __attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
