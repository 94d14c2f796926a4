// The two kinds of server the host delivers to: a loaded server module, through its own
// command launcher, and the host's own "Client" processes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "include/ServerInterfaces.h"
#include "platform/host/ProcessRouter.h"

namespace host {

// Hands the process part to the module's launcher, as the real host does.
class TModuleProcessServer final : public IProcessServer {
public:
    TModuleProcessServer(IServerModule* module, std::string fileName)
        : module_(module), fileName_(std::move(fileName)) {}
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) override;
    std::string FileName() const override { return fileName_; }

private:
    IServerModule* module_;  // not owned; the host's reference lives with the loaded library
    std::string fileName_;
};

// The host's own processes, registered by name (compared without regard to case). Every
// request is recorded as it arrived, known or not, and with the answer it was given.
class TClientProcessServer final : public IProcessServer {
public:
    struct TRequest {
        std::string process;
        std::string parameters;
        int32_t capacity;
        std::string answer;  // what the buffer held afterwards
    };

    using Handler = std::function<bool(char* parameters, int32_t capacity, IInterface* view)>;

    explicit TClientProcessServer(std::string fileName) : fileName_(std::move(fileName)) {}
    void Register(const std::string& process, Handler handler);
    bool Run(const std::string& process, char* parameters, int32_t capacity, IInterface* view) override;
    std::string FileName() const override { return fileName_; }
    const std::vector<TRequest>& Requests() const { return requests_; }

private:
    struct TNoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::string fileName_;
    std::map<std::string, Handler, TNoCaseLess> handlers_;
    std::vector<TRequest> requests_;
};

}  // namespace host
