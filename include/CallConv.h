// Calling convention of everything that crosses a binary boundary: the host interfaces,
// ServerFactory, the interpreter's entry points and callbacks, and the host functions.
// A 32-bit Windows host expects __stdcall; elsewhere the platform's C convention is used.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define MS_STDCALL __stdcall
#else
#define MS_STDCALL
#endif

#if defined(_WIN32)
#define MS_EXPORT __declspec(dllexport)
#else
#define MS_EXPORT __attribute__((visibility("default")))
#endif
