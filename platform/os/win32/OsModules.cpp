/*
 * Finds, loads and releases modules and looks up their exports, passing Windows module handles
 * around as opaque ModuleHandle values. Failure comes back as null or an empty string. A handle
 * from LoadModule holds a reference for UnloadModule to give back; those from the lookup functions
 * hold none and must not be released.
 */
#include "platform/os/OsModules.h"

#include <windows.h>

#include <algorithm>

namespace os {

ModuleHandle ThisModule() {
    // Its address lies inside the binary this code is linked into, which is how the system finds
    // that module, be it a library or the executable.
    static const char marker = 0;
    HMODULE module = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              &marker, &module))
        return nullptr;
    return module;
}

ModuleHandle MainExecutable() { return ::GetModuleHandleA(nullptr); }

ModuleHandle FindLoadedModule(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string native = name;
    std::replace(native.begin(), native.end(), '/', '\\');
    return ::GetModuleHandleA(native.c_str());
}

std::string ModuleFileName(ModuleHandle module) {
    if (!module) return {};
    // The path may be longer than MAX_PATH; grow until it fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::string path(size, '\0');
        DWORD n = ::GetModuleFileNameA(static_cast<HMODULE>(module), path.data(), size);
        if (n == 0) return {};
        // A result equal to size means the path was cut, so 260 is followed by 520.
        if (n < size) {
            path.resize(n);
            return path;
        }
    }
    return {};
}

void* FindExport(ModuleHandle module, const char* name) {
    if (!module || !name || !*name) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

ModuleHandle LoadModule(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string native = path;
    std::replace(native.begin(), native.end(), '/', '\\');
    return ::LoadLibraryA(native.c_str());
}

void UnloadModule(ModuleHandle module) {
    if (module) ::FreeLibrary(static_cast<HMODULE>(module));
}

bool ModulesCanBeReleasedAtUnload() { return false; }

}  // namespace os
