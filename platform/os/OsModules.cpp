/*
 * Loads libraries for a holder whose owned_ flag alone decides whether UnloadModule runs, and cuts
 * folders out of module paths.
 */
#include "platform/os/OsModules.h"

#include <utility>

namespace os {

std::string ModuleFolder(ModuleHandle module) {
    const std::string path = ModuleFileName(module);
    // Either separator counts and is kept: "/opt/a.so" gives "/opt/".
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TLoadedModule TLoadedModule::Acquire(const std::string& path) {
    TLoadedModule module;
    // owned_ stays false here, so the destructor leaves a module loaded by others alone.
    if ((module.handle_ = FindLoadedModule(path))) return module;
    module.handle_ = LoadModule(path);
    module.owned_ = module.handle_ != nullptr;
    return module;
}

TLoadedModule::TLoadedModule(TLoadedModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), owned_(std::exchange(other.owned_, false)) {}

TLoadedModule& TLoadedModule::operator=(TLoadedModule&& other) noexcept {
    if (this != &other) {
        // The old load must go before handle_ is overwritten, or it could never be released.
        if (owned_) UnloadModule(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

TLoadedModule::~TLoadedModule() {
    if (owned_) UnloadModule(handle_);
}

}  // namespace os
