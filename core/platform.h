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
