/*
 * Carries requests out either by passing them to a loaded module's launcher or by looking up a
 * registered handler, which may answer in the caller's buffer.
 */
#include "platform/host/ProcessServers.h"

#include "platform/host/ParameterText.h"
#include "platform/os/OsText.h"

namespace host {

bool TModuleProcessServer::Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) {
    if (!module_) return false;
    ICommandLauncher* launcher = module_->GetCommandLauncher();
    return launcher && launcher->LaunchCommand(process.c_str(), parameters, capacity, view) != 0;
}

bool TClientProcessServer::TNoCaseLess::operator()(const std::string& a, const std::string& b) const {
    // Names that differ only in case are equivalent keys under this order, so they share one
    // handler.
    return os::CompareTextNoCase(a, b) < 0;
}

void TClientProcessServer::Register(const std::string& process, Handler handler) {
    // Registering a name again replaces its handler. An empty handler makes Run answer false, as
    // for an unknown name.
    handlers_[process] = std::move(handler);
}

bool TClientProcessServer::Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) {
    // By index: a handler may bring further requests (and records) before it returns.
    const size_t index = requests_.size();
    // The request is stored before the handler runs, because the handler may overwrite the buffer.
    requests_.push_back({process, BufferText(parameters, capacity), capacity, {}});
    auto found = handlers_.find(process);
    const bool done = found != handlers_.end() && found->second && found->second(parameters, capacity, view);
    requests_[index].answer = BufferText(parameters, capacity);
    return done;
}

}  // namespace host
