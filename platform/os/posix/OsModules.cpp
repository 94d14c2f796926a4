#include "platform/os/OsModules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <utility>

// A module handle here is the dynamic loader's handle of a loaded object (its link map),
// which dlsym and dlinfo accept; the main executable's is the one dlopen(nullptr) gives.

namespace os {
namespace {

link_map* LinkMapOf(ModuleHandle module) {
    link_map* map = nullptr;
    if (!module || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}

// The loaded object that holds an address; null when none does.
ModuleHandle ModuleOfAddress(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (!::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
    return map;
}

std::string ExecutablePath() {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

const char* BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

ModuleHandle ThisModule() {
    static const char marker = 0;
    return ModuleOfAddress(&marker);
}

ModuleHandle MainExecutable() {
    // The main program's handle stays valid for the life of the process; closing it is a no-op.
    static ModuleHandle main = ::dlopen(nullptr, RTLD_LAZY);
    return main;
}

std::string ModuleFileName(ModuleHandle module) {
    link_map* map = LinkMapOf(module);
    if (!map) return {};
    // The main program's link map carries an empty name.
    if (!map->l_name || !*map->l_name || module == MainExecutable()) return ExecutablePath();
    return map->l_name;
}

ModuleHandle FindLoadedModule(const std::string& name) {
    if (name.empty()) return nullptr;
    const bool byPath = name.find('/') != std::string::npos;
    for (link_map* map = LinkMapOf(MainExecutable()); map; map = map->l_next) {
        std::string path = ModuleFileName(map);
        if (path.empty()) continue;
        const char* candidate = byPath ? path.c_str() : BaseName(path);
        if (::strcasecmp(candidate, name.c_str()) == 0) return map;
    }
    return nullptr;
}

void* FindExport(ModuleHandle module, const char* name) {
    if (!module || !name || !*name) return nullptr;
    // A link map found by walking the loaded objects may belong to a library that came in as
    // a dependency and was never opened by name; the loader sets up the lookup scope of such
    // a handle only when it is opened, so look the name up through a handle opened (without
    // loading anything) for the duration of the call.
    void* opened = nullptr;
    if (module != MainExecutable()) {
        const std::string path = ModuleFileName(module);
        opened = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!opened) return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(opened ? opened : module, name);
    if (opened) ::dlclose(opened);
    // dlsym also searches the module's dependencies; only the module's own exports count.
    if (!address || ModuleOfAddress(address) != module) return nullptr;
    return address;
}

ModuleHandle LoadModule(const std::string& path) {
    if (path.empty()) return nullptr;
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void UnloadModule(ModuleHandle module) {
    if (module) ::dlclose(module);
}

bool ModulesCanBeReleasedAtUnload() { return true; }

}  // namespace os
