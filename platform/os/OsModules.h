// Loaded modules of the process: our own handle and path, the main executable and its
// exported functions, and loading a library by path.
#pragma once

#include <string>

namespace os {

using ModuleHandle = void*;

// The module (library or program) that holds this code.
ModuleHandle ThisModule();
// The process's main executable.
ModuleHandle MainExecutable();
// A module already loaded in the process under this file name or full path; null if none.
// File names compare without regard to case, as Windows does.
ModuleHandle FindLoadedModule(const std::string& name);
// Full path of a module; empty on failure.
std::string ModuleFileName(ModuleHandle module);
// The folder of a module's file, ending in its separator; empty when unknown.
std::string ModuleFolder(ModuleHandle module);
// An exported function of a module, the name matched exactly; null when absent.
void* FindExport(ModuleHandle module, const char* name);

// Loads a library by path; null on failure. UnloadModule releases one load.
ModuleHandle LoadModule(const std::string& path);
void UnloadModule(ModuleHandle module);

// Whether a library may release others while it is being unloaded itself (false on
// Windows, where the loader's notification forbids it).
bool ModulesCanBeReleasedAtUnload();

// The step that stops this library as it unloads (null: none). It runs before any of the
// library's static objects is destroyed, however late they were made: on Windows from the
// library's entry point at its detach, elsewhere as the first of its unload steps. Where
// the process's exit destroys the statics first (POSIX), the step is left out then.
void SetLibraryStop(void (*stop)());

// Owns one load of a library, or refers to one loaded by someone else without owning it.
class TLoadedModule {
public:
    TLoadedModule() = default;
    // Uses the module of that path if the process has it already, otherwise loads it.
    static TLoadedModule Acquire(const std::string& path);
    TLoadedModule(TLoadedModule&& other) noexcept;
    TLoadedModule& operator=(TLoadedModule&& other) noexcept;
    TLoadedModule(const TLoadedModule&) = delete;
    TLoadedModule& operator=(const TLoadedModule&) = delete;
    ~TLoadedModule();

    ModuleHandle Handle() const { return handle_; }
    bool OwnsLoad() const { return owned_; }
    void* Export(const char* name) const { return handle_ ? FindExport(handle_, name) : nullptr; }
    // Forgets the module without releasing the load.
    void Abandon() {
        handle_ = nullptr;
        owned_ = false;
    }

private:
    ModuleHandle handle_ = nullptr;
    bool owned_ = false;
};

}  // namespace os
