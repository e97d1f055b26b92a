// Compiler-specific spellings, kept in this one place so that the same sources build
// with MinGW GCC, clang for the MinGW target and MSVC for Win32.
#pragma once

// Host methods are thiscall: object in ECX, the callee removes its stack arguments.
// A free function declared fastcall with an unused second parameter (EDX) has exactly
// that form, and it can be spelled the same way by all three compilers.
#if defined(_MSC_VER)
#define HOST_CDECL __cdecl
#define HOST_FASTCALL __fastcall
#define HOST_STDCALL __stdcall
#define HUD_NOINLINE __declspec(noinline)
#else
#define HOST_CDECL __attribute__((cdecl))
#define HOST_FASTCALL __attribute__((fastcall))
#define HOST_STDCALL __attribute__((stdcall))
#define HUD_NOINLINE __attribute__((noinline))
#endif

// The plug-in's own memcpy and memset (core/memory_routines.cpp), which stand in for the C
// runtime's in the DLL: GCC's loop distribution and clang's idiom recognition would turn
// their loops back into calls of themselves, and MSVC must be told that it may define
// them although they are intrinsics.
#if defined(_MSC_VER)
#define HUD_MEMORY_ROUTINE
#define HUD_DEFINES_MEMORY_ROUTINES __pragma(function(memcpy, memset))
#elif defined(__clang__)
#define HUD_MEMORY_ROUTINE __attribute__((no_builtin("memcpy", "memset")))
#define HUD_DEFINES_MEMORY_ROUTINES
#else
#define HUD_MEMORY_ROUTINE __attribute__((optimize("no-tree-loop-distribute-patterns")))
#define HUD_DEFINES_MEMORY_ROUTINES
#endif
