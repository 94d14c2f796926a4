/*
 * Loads a server library, has its factory build the module, and undoes a half-finished load so
 * that module and library are held together or not at all.
 */
#include "platform/host/ServerModuleLibrary.h"

#include "platform/host/FileNameParts.h"

namespace host {

bool TServerModuleLibrary::Load(const std::string& path, IClient* client) {
    Unload();
    library_ = os::TLoadedModule::Acquire(path);
    if (!library_.Handle()) {
        error_ = "cannot load " + path;
        return false;
    }
    auto factory = reinterpret_cast<ServerFactoryProc>(library_.Export("ServerFactory"));
    if (!factory) {
        error_ = path + " exports no ServerFactory";
        // Unload does not touch error_, so the message set above survives for the caller.
        Unload();
        return false;
    }
    module_ = TComPtr<IServerModule>::Adopt(factory(client));
    if (!module_) {
        error_ = "ServerFactory of " + path + " answered no module";
        Unload();
        return false;
    }
    error_.clear();
    return true;
}

void TServerModuleLibrary::Unload() {
    // The module's code lives in the library, so its release has to run while the library is still
    // loaded.
    module_.Reset();
    library_ = os::TLoadedModule();
}

std::string DefaultModulePath() {
#ifdef _WIN32
    constexpr const char* FileName = "Macro.dll";
#else
    constexpr const char* FileName = "Macro.so";
#endif
    return FileDirOf(os::ModuleFileName(os::MainExecutable())) + FileName;
}

}  // namespace host
