// A server library loaded by path, and the module its ServerFactory built: the host's one
// counted reference is released before the library is unloaded.
#pragma once

#include <string>

#include "include/ComPtr.h"
#include "include/ServerInterfaces.h"
#include "platform/os/OsModules.h"

namespace host {

class TServerModuleLibrary {
public:
    TServerModuleLibrary() = default;
    TServerModuleLibrary(const TServerModuleLibrary&) = delete;
    TServerModuleLibrary& operator=(const TServerModuleLibrary&) = delete;
    ~TServerModuleLibrary() { Unload(); }

    // Loads the library and calls its factory with client. False with Error() set when the
    // library does not load, has no factory, or the factory answers no module.
    bool Load(const std::string& path, IClient* client);
    void Unload();

    IServerModule* Module() const { return module_.Get(); }
    // The library's full path as the system loaded it.
    std::string FileName() const { return os::ModuleFileName(library_.Handle()); }
    const std::string& Error() const { return error_; }

private:
    os::TLoadedModule library_;
    TComPtr<IServerModule> module_;
    std::string error_;
};

// The server library's file beside the host program: Macro.dll or Macro.so.
std::string DefaultModulePath();

}  // namespace host
